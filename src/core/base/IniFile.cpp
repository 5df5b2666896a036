/*
 * Keeps an INI file as a vector of sections, each a vector of entries in file order, with hash
 * indexes from case-folded names to positions for lookup. The file constructor and FromText both
 * parse through SetText and then clear FModified; every write, erase and Clear sets it again, and
 * UpdateFile writes Text() back and clears it. Lookups go through Find and FindEntry, so the
 * indexes must match the vectors: appending records the new position, while an erase rebuilds the
 * index.
 */
#include "IniFile.h"

#include "unFileSteps.h"
#include "unException.h"
#include "unText.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {
// Names compare without case, as the runtime's INI files do.
QString Fold(const QString& name) { return name.toCaseFolded(); }
}

QString TIniFile::TooBigText(const QString& fileName, qint64 size)
{
    return QStringLiteral("Le fichier « %1 » est trop volumineux pour un fichier de réglages (%2 Mo, %3 Mo au plus) : "
                          "il est sans doute endommagé. Il n'a pas été lu et n'a pas été modifié.")
        .arg(fileName)
        .arg(QLocale().toString(double(size) / (1024 * 1024), 'f', 1))
        .arg(MaxFileSize / (1024 * 1024));
}

TIniFile::TIniFile(const QString& fileName) : FFileName(fileName)
{
    QFile f(fileName);
    // A missing file is not an error: the object stays empty with its name kept, so UpdateFile
    // later creates the file.
    if (!QFileInfo::exists(fileName))
        return;
    // The size is checked before opening so an oversized file is never loaded.
    if (f.size() > MaxFileSize)
        throw EDamagedFile(fileName, TooBigText(fileName, f.size()));
    if (!f.open(QIODevice::ReadOnly))
        throw EVeskError(QStringLiteral("Impossible de lire le fichier %1 : %2").arg(fileName, FileErrorText(f.errorString())));
    // Never more than the cap, even from a file that grows while read.
    const QByteArray bytes = f.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize)
        throw EDamagedFile(fileName, TooBigText(fileName, bytes.size()));
    // SetText marks the object modified, so the flag is cleared after it.
    SetText(DecodeText(bytes));
    FModified = false;
}

TIniFile TIniFile::FromText(const QString& text)
{
    TIniFile ini;
    ini.SetText(text);
    ini.FModified = false;
    return ini;
}

// Rebuilds positions after an erase shifted later entries; e.g. deleting the entry at 1 of three
// moves the third to position 1.
void TIniFile::Section::Reindex()
{
    index.clear();
    for (size_t i = 0; i < entries.size(); ++i)
        index.insert(Fold(entries[i].key), i);
}

void TIniFile::ReindexSections()
{
    FSectionIndex.clear();
    for (size_t i = 0; i < FSections.size(); ++i)
        FSectionIndex.insert(Fold(FSections[i].name), i);
}

void TIniFile::SetText(const QString& text)
{
    FSections.clear();
    FSectionIndex.clear();
    // Lines before the first section header have nowhere to go and are skipped.
    Section* current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        // Lines starting with ';' are comments and are dropped, so Text() never writes them back.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A repeated header, in any case, reopens the same section, so its keys join the first
            // one's.
            current = &FindOrAdd(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        if (!current)
            continue;
        // Splits at the first '=', so a value may contain '='; e.g. a=b=c gives key a and value
        // b=c. A line without '=' is dropped.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // The first occurrence wins, as the runtime reads it.
        const QString folded = Fold(key);
        if (current->index.contains(folded))
            continue;
        current->index.insert(folded, current->entries.size());
        current->entries.push_back({key, line.mid(eq + 1).trimmed()});
    }
    // Parsing counts as a change; the constructor and FromText reset it afterwards.
    FModified = true;
}

// Writes CRLF line ends and a blank line after each section, in stored order; comments and
// duplicate keys dropped while parsing are not reproduced.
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
    const auto it = FSectionIndex.constFind(Fold(section));
    // The pointer aims into FSections and stays valid only until a section is added or erased,
    // since the vector may move.
    return it == FSectionIndex.constEnd() ? nullptr : &FSections[*it];
}

TIniFile::Section* TIniFile::Find(const QString& section)
{
    const auto it = FSectionIndex.constFind(Fold(section));
    return it == FSectionIndex.constEnd() ? nullptr : &FSections[*it];
}

TIniFile::Section& TIniFile::FindOrAdd(const QString& section)
{
    if (Section* s = Find(section))
        return *s;
    // The new position is size() taken before push_back; the returned reference is again only good
    // until the next insertion.
    FSectionIndex.insert(Fold(section), FSections.size());
    FSections.push_back({section, {}, {}});
    return FSections.back();
}

const TIniFile::Entry* TIniFile::FindEntry(const QString& section, const QString& key) const
{
    const Section* s = Find(section);
    if (!s)
        return nullptr;
    const auto it = s->index.constFind(Fold(key));
    return it == s->index.constEnd() ? nullptr : &s->entries[*it];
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
    // Accepts 0x and $ hex prefixes besides decimal; $ is read unsigned then cast to int, while
    // 0x80000000 overflows toInt and gives def.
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
    // Any non-zero integer is true; a value that is not a number gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double def) const
{
    const Entry* e = FindEntry(section, key);
    if (!e)
        return def;
    QString v = e->value.trimmed();
    // Commas become dots before parsing, so values that WriteFloat stored with a decimal comma
    // read back.
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double r = v.toDouble(&ok);
    return ok ? r : def;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // An existing key, matched without case, keeps its original spelling and position; only its
    // value changes, and the object counts as modified even when the value is the same.
    Section& s = FindOrAdd(section);
    FModified = true;
    const QString folded = Fold(key);
    if (const auto it = s.index.constFind(folded); it != s.index.constEnd()) {
        s.entries[*it].value = value;
        return;
    }
    s.index.insert(folded, s.entries.size());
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
    // Fifteen significant digits, then the dot is swapped for the locale's mark; e.g. 1.5 in a
    // French locale is stored as 1,5.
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
    const auto it = FSectionIndex.constFind(Fold(section));
    if (it == FSectionIndex.constEnd())
        return;
    // Erasing shifts later sections, so the whole name index is rebuilt.
    FSections.erase(FSections.begin() + qsizetype(*it));
    ReindexSections();
    FModified = true;
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    Section* s = Find(section);
    if (!s)
        return;
    const auto it = s->index.constFind(Fold(key));
    if (it == s->index.constEnd())
        return;
    s->entries.erase(s->entries.begin() + qsizetype(*it));
    s->Reindex();
    FModified = true;
}

void TIniFile::Clear()
{
    FSections.clear();
    FSectionIndex.clear();
    FModified = true;
}

bool TIniFile::UpdateFile(QString* error)
{
    // An object without a file name, such as one from FromText or the default constructor, has
    // nothing to write and reports success.
    if (FFileName.isEmpty())
        return true;
    // FModified stays set when the write fails.
    if (!WriteFileAtomic(FFileName, Text().toUtf8(), error))
        return false;
    FModified = false;
    return true;
}
