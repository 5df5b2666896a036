#pragma once
// Statement files: OFX and QIF read into one OFX element tree, bank CSV
// files through their layouts; the account/card statements and operations
// found in them.
#include "TOfxTree.h"
#include "unCsvMapping.h"
#include "unMoney.h"
#include "unStatement.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// One operation read from a statement file.
struct TOperation {
    bool Credit = false;   // the statement amount is zero or more
    QDate DateOp;          // posting date
    TMoney Montant;        // absolute value of the amount
    QString Libelle;       // NAME
    QString Transaction;   // MEMO
    bool Pointed = false;  // set by the reconciliation window
};

enum class TReleveFormat { Inconnu, Ofx, Qif, Csv };

class TdtmPointage {
public:
    TdtmPointage();
    ~TdtmPointage();
    TdtmPointage(const TdtmPointage&) = delete;
    TdtmPointage& operator=(const TdtmPointage&) = delete;

    // Converts and loads the file; false after a message when it cannot.
    bool CheckReleveFile(const QString& fileName);
    // Same from bytes already read; the file name chooses the reader and may
    // give a QIF account number.
    bool LoadReleve(const QByteArray& data, const QString& fileName);

    int GetListNodeCompte();
    int GetListNodeCarte();

    int IDCurrentCompte() const { return FIDCurrentCompte; }
    void SetIDCurrentCompte(int n);
    int IDCurrentCarte() const { return FIDCurrentCarte; }
    void SetIDCurrentCarte(int n);

    QString CompteNumber() const;
    QString CarteNumber() const;
    // Null when the selected account statement gives no readable date.
    QDate DateFirst() const;
    QDate DateLast() const;

    // Lists the operations of the selected account (true) or card (false)
    // statement, earliest posting date first. Operations without a readable
    // posting date or amount are left out and counted in NbIgnored().
    int GetListOperation(bool aCompte);
    TOperation GetOperation(int aIndex) const;
    int NbIgnored() const { return FNbIgnored; }

    const TOfxTree& Document() const { return FXMLPointage; }

    // The mappings the user gave for CSV files of unknown layout (none: the
    // known layouts only).
    void SetCsvMappings(const TCsvMappings* mappings) { FCsvMappings = mappings; }
    // Asked for a CSV file of no known layout: fills the layout, false when
    // the user gives up. The mapping is then remembered.
    std::function<bool(const TCsvFile& file, TCsvLayout& layout)> OnCsvMapping;

    TReleveFormat Format() const { return FFormat; }
    // What was read, in the readers' common form, whatever the format.
    TStatementFile Statements() const;
    // The selected account (or card) statement in that form.
    TStatement CurrentStatement(bool aCompte) const;
    // The last load failed because the file is no statement at all, or the
    // user gave up mapping its columns: its message, if any, was the last word.
    bool Refused() const { return FRefused; }

    static QString NotStatementText();
    // Quiet: a refused file says nothing (a first look at a chosen file).
    void SetQuiet(bool quiet) { FQuiet = quiet; }

private:
    struct TOperationNode {
        const TOfxNode* Node;
        QDate Date;
        TMoney Amount;
        const TOfxNode* Name;
        const TOfxNode* Memo;
    };

    TOfxTree FXMLPointage;
    QList<const TOfxNode*> FListNodeCompte;
    QList<const TOfxNode*> FListNodeCarte;
    int FIDCurrentCompte = -1;
    int FIDCurrentCarte = -1;
    const TOfxNode* FCurrentNodeCompte = nullptr;
    const TOfxNode* FCurrentNodeCarte = nullptr;
    QList<TOperationNode> FListOperation;
    int FNbIgnored = 0;
    TReleveFormat FFormat = TReleveFormat::Inconnu;
    bool FRefused = false;
    bool FQuiet = false;
    void Say(const QString& text) const;
    // A CSV file: its statements (the tree stays empty).
    TStatementFile FCsv;
    QList<TStatementOperation> FCsvOperations; // listed, date order
    const TCsvMappings* FCsvMappings = nullptr;

    bool LoadCsv(const QByteArray& data);
    const TStatement* CsvStatement(bool aCompte) const;
    TStatement StatementFromNode(const TOfxNode* node, bool card) const;

    QDate FirstDate(const QString& name) const;
};

// The format of OFX or QIF bytes, from their content whatever the file name
// (CSV files are recognised by their layout when loaded).
TReleveFormat ReleveFormat(const QByteArray& data);

// --- Conversions, open for tests, the fuzzer and the benchmarks. ---

// Statement bytes to text: byte-order mark, then the OFX header's
// CHARSET/ENCODING, then UTF-8 when valid, else Windows-1252.
QString DecodeStatement(const QByteArray& bytes);
// Lines ending at CR, LF or CR LF.
QStringList SplitStatementLines(const QString& text);

// OFX 1.x SGML to XML: every start tag followed by a value gets its end tag.
QString ConvertOfxToXml(const QStringList& lines);
// QIF to XML in OFX vocabulary; fileName may give the account number.
QString ConvertQifToXml(const QStringList& lines, const QString& fileName);

// "yyyyMMdd..." (or "yyMMdd"); *ok false when the text names no date. An
// empty text gives a null date with *ok true.
QDate ReadOfxDate(QStringView text, bool* ok = nullptr);
// A decimal number with "." or "," as decimal mark; *ok false (and 0) when
// the text is not wholly a number.
double ReadOfxAmount(QStringView text, bool* ok = nullptr);
// The same amount held exactly: the digits go straight into TMoney (only an
// exponent form goes through the double).
TMoney ReadOfxMoney(QStringView text, bool* ok = nullptr);
