#pragma once
// The CSV layouts a user mapped, remembered per account and per file
// signature, so that the next file of the same bank is read without asking.
#include "unCsvLayout.h"

#include <QString>

class TCsvMappings {
public:
    // The account's file of mappings (created at the first save).
    explicit TCsvMappings(QString fileName) : FFileName(std::move(fileName)) {}
    static QString FileNameFor(const QString& dirData, int internalNumber);

    bool Find(const QString& signature, TCsvLayout& layout) const;
    // False with a French message in *error when the file cannot be written.
    bool Save(const QString& signature, const TCsvLayout& layout, QString* error = nullptr) const;
    const QString& FileName() const { return FFileName; }

private:
    QString FFileName;
};

// A mapped layout as the text stored for it, and back.
QString CsvLayoutToText(const TCsvLayout& layout);
bool CsvLayoutFromText(const QString& text, TCsvLayout& layout);
