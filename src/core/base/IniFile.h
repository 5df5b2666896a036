#pragma once
// INI text with the runtime's semantics: typed values by section and key,
// case-insensitive names, key order kept. Changes stay in memory until
// UpdateFile(), which writes UTF-8 atomically.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class TIniFile {
public:
    TIniFile() = default;
    // Reads the file when it exists. A file that exists but cannot be read
    // raises EVeskError, one beyond MaxFileSize raises EDamagedFile: neither
    // may turn into defaults that a later write would put in its place.
    explicit TIniFile(const QString& fileName);

    // Settings files are a few kilobytes; anything this big is not one.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;
    static QString TooBigText(const QString& fileName, qint64 size);

    static TIniFile FromText(const QString& text);
    void SetText(const QString& text);
    QString Text() const;

    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& name) { FFileName = name; }
    bool Modified() const { return FModified; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    double ReadFloat(const QString& section, const QString& key, double def) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    // Written with the locale's decimal mark, no thousands separator.
    void WriteFloat(const QString& section, const QString& key, double value);

    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const;       // key names
    QStringList ReadSectionValues(const QString& section) const; // "key=value"
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);
    void Clear();

    // Writes to FileName(); false with a French message on failure.
    bool UpdateFile(QString* error = nullptr);

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
        QHash<QString, size_t> index; // case-folded key -> position in entries
        void Reindex();
    };
    const Section* Find(const QString& section) const;
    Section* Find(const QString& section);
    Section& FindOrAdd(const QString& section);
    const Entry* FindEntry(const QString& section, const QString& key) const;

    void ReindexSections();

    QString FFileName;
    std::vector<Section> FSections;
    QHash<QString, size_t> FSectionIndex; // case-folded name -> position
    bool FModified = false;
};
