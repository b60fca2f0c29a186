#pragma once

// Shared shape of the payment messages that carry a system code.

#include "model/ced.h"

// Declares the overrides such a message has besides its print form.
#define PAYMENT_MESSAGE_IO                                                     \
    NODE_ELEMENT_IO                                                            \
    CNode *getChild(const QString &name) override;                             \
    bool copyTo(CNode *dest) override;                                         \
    void clearSystemCode() override { SystemCode = QString(); }                \
    void setSystemCode(const QString &code) override { SystemCode = code; }    \
    QString &field(int id) override;

// Field-table rows of the tax details held in the member DepartmentalInfo.
#define DEPARTMENTAL_INFO_FIELDS                                       \
    NODE_FIELD(Field::DrawerStatus, DepartmentalInfo.DrawerStatus),    \
    NODE_FIELD(Field::CBC, DepartmentalInfo.CBC),                      \
    NODE_FIELD(Field::OKATO, DepartmentalInfo.OKATO),                  \
    NODE_FIELD(Field::PaytReason, DepartmentalInfo.PaytReason),        \
    NODE_FIELD(Field::TaxPeriod, DepartmentalInfo.TaxPeriod),          \
    NODE_FIELD(Field::DocNo, DepartmentalInfo.DocNo),                  \
    NODE_FIELD(Field::DocDate, DepartmentalInfo.DocDate),              \
    NODE_FIELD(Field::TaxPaytKind, DepartmentalInfo.TaxPaytKind)
