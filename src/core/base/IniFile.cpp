#include "IniFile.h"

#include "unText.h"

#include <QFile>
#include <QLocale>

static bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

TIniFile::TIniFile(const QString& fileName) : FFileName(fileName)
{
    QFile f(fileName);
    if (f.open(QIODevice::ReadOnly))
        SetText(DecodeText(f.readAll()));
    FModified = false;
}

TIniFile TIniFile::FromText(const QString& text)
{
    TIniFile ini;
    ini.SetText(text);
    ini.FModified = false;
    return ini;
}

void TIniFile::SetText(const QString& text)
{
    FSections.clear();
    Section* current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = &FindOrAdd(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        if (!current)
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        bool found = false;
        for (Entry& e : current->entries)
            if (SameName(e.key, key)) {
                found = true; // the first occurrence wins, as the runtime reads it
                break;
            }
        if (!found)
            current->entries.push_back({key, value});
    }
    FModified = true;
}

QString TIniFile::Text() const
{
    QString out;
    for (const Section& s : FSections) {
        out += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
        for (const Entry& e : s.entries)
            out += e.key + QLatin1Char('=') + e.value + QStringLiteral("\r\n");
        out += QStringLiteral("\r\n");
    }
    return out;
}

const TIniFile::Section* TIniFile::Find(const QString& section) const
{
    for (const Section& s : FSections)
        if (SameName(s.name, section))
            return &s;
    return nullptr;
}

TIniFile::Section* TIniFile::Find(const QString& section)
{
    for (Section& s : FSections)
        if (SameName(s.name, section))
            return &s;
    return nullptr;
}

TIniFile::Section& TIniFile::FindOrAdd(const QString& section)
{
    if (Section* s = Find(section))
        return *s;
    FSections.push_back({section, {}});
    return FSections.back();
}

const TIniFile::Entry* TIniFile::FindEntry(const QString& section, const QString& key) const
{
    const Section* s = Find(section);
    if (!s)
        return nullptr;
    for (const Entry& e : s->entries)
        if (SameName(e.key, key))
            return &e;
    return nullptr;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const Entry* e = FindEntry(section, key);
    return e ? e->value : def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    const Entry* e = FindEntry(section, key);
    if (!e)
        return def;
    const QString v = e->value.trimmed();
    bool ok = false;
    int r;
    if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        r = v.mid(2).toInt(&ok, 16);
    else if (v.startsWith(QLatin1Char('$')))
        r = int(v.mid(1).toUInt(&ok, 16));
    else
        r = v.toInt(&ok, 10);
    return ok ? r : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double def) const
{
    const Entry* e = FindEntry(section, key);
    if (!e)
        return def;
    QString v = e->value.trimmed();
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double r = v.toDouble(&ok);
    return ok ? r : def;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    Section& s = FindOrAdd(section);
    FModified = true;
    for (Entry& e : s.entries)
        if (SameName(e.key, key)) {
            e.value = value;
            return;
        }
    s.entries.push_back({key, value});
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1Char('.'), QLocale().decimalPoint());
    WriteString(section, key, s);
}

QStringList TIniFile::ReadSections() const
{
    QStringList r;
    for (const Section& s : FSections)
        r << s.name;
    return r;
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList r;
    if (const Section* s = Find(section))
        for (const Entry& e : s->entries)
            r << e.key;
    return r;
}

QStringList TIniFile::ReadSectionValues(const QString& section) const
{
    QStringList r;
    if (const Section* s = Find(section))
        for (const Entry& e : s->entries)
            r << e.key + QLatin1Char('=') + e.value;
    return r;
}

bool TIniFile::SectionExists(const QString& section) const { return Find(section) != nullptr; }
bool TIniFile::ValueExists(const QString& section, const QString& key) const { return FindEntry(section, key); }

void TIniFile::EraseSection(const QString& section)
{
    for (auto it = FSections.begin(); it != FSections.end(); ++it)
        if (SameName(it->name, section)) {
            FSections.erase(it);
            FModified = true;
            return;
        }
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    if (Section* s = Find(section))
        for (auto it = s->entries.begin(); it != s->entries.end(); ++it)
            if (SameName(it->key, key)) {
                s->entries.erase(it);
                FModified = true;
                return;
            }
}

void TIniFile::Clear()
{
    FSections.clear();
    FModified = true;
}

bool TIniFile::UpdateFile(QString* error)
{
    if (FFileName.isEmpty())
        return true;
    if (!WriteFileAtomic(FFileName, Text().toUtf8(), error))
        return false;
    FModified = false;
    return true;
}
