#pragma once

// Item amounts that a total takes or refuses, shared by every total counted
// from items: a packet's Sum, a register's Sum, the credit totals of the
// ED217 print form, the payment editor's register total. Each row is the
// total of two items, "100" and the amount.

#include <QtTest>

inline void addItemAmountRows()
{
    QTest::addColumn<QString>("amount");
    // The total of the two in kopecks; empty when it is refused.
    QTest::addColumn<QString>("total");
    // The amount is refused as none, the reason naming its item; otherwise a
    // refused total passes 18 digits.
    QTest::addColumn<bool>("named");
    // The total when the amount is a debt, a balance that may be negative.
    QTest::addColumn<QString>("debtTotal");

    QTest::newRow("empty counts 0") << "" << "100" << false << "100";
    QTest::newRow("zero") << "0" << "100" << false << "100";
    QTest::newRow("leading zeros") << "007" << "107" << false << "107";
    QTest::newRow("total at the maximum") << "999999999999999899" << "999999999999999999" << false
                                          << "999999999999999999";
    QTest::newRow("the maximum, total past it") << "999999999999999999" << "" << false << "";
    QTest::newRow("19 digits") << "1000000000000000000" << "" << true << "";
    QTest::newRow("above the 64-bit range") << "9223372036854775808" << "" << true << "";
    QTest::newRow("20 digits") << "99999999999999999999" << "" << true << "";
    QTest::newRow("roubles with a point") << "12.50" << "" << true << "";
    QTest::newRow("a blank inside") << "1 000" << "" << true << "";
    QTest::newRow("letters") << "12a" << "" << true << "";
    QTest::newRow("exponent") << "1e3" << "" << true << "";
    QTest::newRow("plus sign") << "+7" << "" << true << "";
    QTest::newRow("leading blank") << " 7" << "" << true << "";
    QTest::newRow("negative") << "-50" << "" << true << "50";
    QTest::newRow("minus alone") << "-" << "" << true << "";
    QTest::newRow("negative of 19 digits") << "-1000000000000000000" << "" << true << "";
}
