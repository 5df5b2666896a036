#pragma once
// The action under way: what each record touched held before it.
#include "dmDataBase.h"

#include <QHash>
#include <vector>

struct TdtmVesk::TOpenEdit {
    struct TTouch {
        TEditTable Table;
        qint64 Id;
        bool Existed;
        std::vector<QVariant> Before;
    };
    QString Label;
    TAccountBalances Before;
    std::vector<TTouch> Touches;
    QHash<quint64, size_t> Index; // table and id -> touch
    QList<TFileChange> Files;
    QList<TMailLine> Mails;
};
