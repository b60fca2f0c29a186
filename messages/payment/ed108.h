#pragma once

#include "messages/payment/ed101.h"
#include "model/heldtotals.h"

// Payer or payee of one transfer; named by its owner.
class CED108CustomerInfo : public CNode
{
public:
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;
    bool isEmpty() const;

    QString PersonalID;
    QString Acc;
    QString INN;
    QString PersonName;
    QString PersonAddress;
    QString TradeName;
};

// Tax details of one transfer; named by its owner.
class CCTTDepartmentalInfo : public CNode
{
public:
    NODE_ELEMENT_IO
    bool isEmpty() const;

    QString F101R;
    QString F106R;
    QString F107R;
    QString F108R;
    QString F109R;
    QString F110R;
    QString F111R;
    QString F112R;
};

// One transfer of the register.
class CCreditTransferTransactionInfo : public CNode
{
public:
    CCreditTransferTransactionInfo();
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;
    virtual QString &field(int id);

    QString TransactionID;
    QString PayerDocNo;
    QString PayerDocDate;
    QString OperationID;
    QString TransactionDate;
    QString TransactionSum;
    QString PaymentID;
    CED108CustomerInfo TransactionPayerInfo;
    CED108CustomerInfo TransactionPayeeInfo;
    QString TransactionPurpose;
    QString RemittanceInfo;
    CCTTDepartmentalInfo CTTDepartmentalInfo;
};

// Payment order with the register of the transfers it pays. The transfers
// are not items: itemCount stays 0.
class CED108 : public CED101
{
public:
    CED108();
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    // The order, then one register block per transfer; under the
    // register's caption, a line naming its Sum and the transfers' total
    // where they differ or cannot be counted.
    QString printForm() override;
    bool copyTo(CNode *dest) override;
    // Deletes the transfers whatever the argument and sets Sum to "0".
    void clearItems(bool deleteItems) override;
    // Sum becomes the total of the transfers; without transfers it is kept.
    bool updateTotals(QString *error = nullptr) override;
    // The first transfer that is no amount, or the one with which the
    // total passes 18 digits.
    QString registerRefusal(const QString &place) override;
    // Its Sum, then each transfer's TransactionSum.
    void findBadAmounts(const QString &place, const CAmountReport &report) override;
    // Its Sum, when the transfers' total can be counted and differs.
    void findStaleTotals(const QString &place, const CAmountReport &report) override;
    // Its Sum beside the transfers' total; none kept without transfers.
    CTotalsCheck checkTotals() override;
    CTotalsCheck notedTotals() override;
    // The transfers' total when they can be counted; without them, its
    // Sum; when they cannot, none.
    CWrittenSum writtenSum() override;
    // Takes ownership; Sum follows only through updateTotals.
    void appendTransaction(CCreditTransferTransactionInfo *transaction);

    CNodeList<CCreditTransferTransactionInfo> transactions{"CreditTransferTransactionInfo"};

private:
    CNotedTotals noted;
};
