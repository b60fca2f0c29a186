/*
 * Scripts run in one shared ScriptRunner build payment, service and information packets, fill them
 * with append, insert and ed, and read totals and items back. Their output, standard output and
 * standard error together in order, is compared line by line. Other slots look past the script at
 * what save left: the copy in outList, the file written to a temporary directory and read back
 * with CUfebsReader, or the absence of any file when saving is refused. A %1 or %2 in an expected
 * line stands for the target or source path and is replaced before comparing; scripts get the same
 * paths through assignments put in front of them.
 */
#include "scriptrunner.h"
#include "model/limits.h"
#include "tests/support/amounts.h"
#include "tests/support/documents.h"
#include "tests/support/nodeservices.h"
#include "transport/packetepd.h"
#include "transport/ufebsreader.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Packets built, filled and read back by scripts.

class TestDecoratorPackets : public QObject
{
    Q_OBJECT

private slots:
    void scripts_data();
    void scripts();
    void savedPacketHoldsCopies();
    void savedTotals_data();
    void savedTotals();
    void registerWrittenWithItsTotal_data();
    void registerWrittenWithItsTotal();
    void refusedDocuments_data();
    void refusedDocuments();
    void updateOfItemAmounts_data();
    void updateOfItemAmounts();

private:
    ScriptRunner runner;
};

void TestDecoratorPackets::scripts_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("lines");

    // The assigned totals 9 and 1 differ from the two payments' count 2 and sum 350, so any
    // recount would show.
    const QString twoPayments = QStringLiteral("p = CPacketEPD()\np.EDQuantity = '9'\np.Sum = '1'\n"
                                               "a = CED101()\na.Sum = '100'\nb = CED103()\nb.Sum = '250'\n"
                                               "p.append(a)\np.append(b)\n");
    // Appends leave the assigned totals alone; update sets 2 and 100 plus 250; clear zeroes the
    // count and both totals.
    QTest::newRow("totals change only through update and clear")
        << twoPayments + "print(p.count(), p.EDQuantity, p.Sum)\np.update()\nprint(p.EDQuantity, p.Sum)\n"
                         "p.clear()\nprint(p.count(), p.EDQuantity, p.Sum)"
        << QStringList{"2 9 1", "2 350", "0 0 0"};
    // ed(i, obj) copies item i into obj. So x changed afterwards leaves item 0 at 1 and z reads 1,
    // and a changed after both appends leaves both items at 1.
    QTest::newRow("items are independent copies")
        << "p = CPacketEPD()\na = CED101()\na.Sum = '1'\np.append(a)\np.append(a)\na.Sum = '2'\n"
           "x = CED101()\np.ed(0, x)\nx.Sum = '3'\ny = CED101()\np.ed(1, y)\nz = CED101()\np.ed(0, z)\n"
           "print(a.Sum, x.Sum, y.Sum, z.Sum)"
        << QStringList{"2 3 1 1"};
    // insert(i, m) puts m before position i, and inserting at count() appends, as the last type
    // shows.
    QTest::newRow("insert before a position, at the end as append")
        << twoPayments + "c = CED104()\np.insert(0, c)\np.insert(p.count(), CED107())\n"
                         "print([p.type(i) for i in range(p.count())])"
        << QStringList{"['ED104', 'ED101', 'ED103', 'ED107']"};
    // A class mismatch raises TypeError and leaves x at 7; reading item 1, an ED103, then
    // overwrites x with 250.
    QTest::newRow("ed into another class is refused and changes nothing")
        << twoPayments + "x = CED103()\nx.Sum = '7'\ntry:\n    p.ed(0, x)\nexcept TypeError as e:\n    print(e)\n"
                         "print(x.Sum)\np.ed(1, x)\nprint(x.Sum)"
        << QStringList{"the item at position 0 is ED101, not ED103", "7", "250"};
    QTest::newRow("every packet refuses another class in ed")
        << "for p, m, x in ((CPacketESID(), CED201(), CED206()), (CPacketEID(), CED208(), CED243())):\n"
           "    p.append(m)\n    try:\n        p.ed(0, x)\n    except TypeError as e:\n        print(e)"
        << QStringList{"the item at position 0 is ED201, not ED206", "the item at position 0 is ED208, not ED243"};
    // x keeps the copy it read after the packet is cleared.
    QTest::newRow("read messages outlive clear")
        << twoPayments + "x = CED101()\np.ed(0, x)\np.clear()\nprint(x.Sum, x.nodeName)"
        << QStringList{"100 ED101"};
    // Reading needs a position from 0 to count() minus one and inserting one from 0 to count();
    // negative positions are refused, and the refused calls leave the count at 2.
    QTest::newRow("positions are checked")
        << twoPayments + "for call in (lambda: p.type(2), lambda: p.type(-1), lambda: p.ed(2, CED101()),"
                         " lambda: p.insert(3, a), lambda: p.insert(-1, a), lambda: CPacketESID().type(0)):\n"
                         "    try:\n        call()\n    except IndexError as e:\n        print(e)\n"
                         "print(p.count())"
        << QStringList{"no item at position 2 of a list of 2",
                       "no item at position -1 of a list of 2",
                       "no item at position 2 of a list of 2",
                       "cannot insert at position 3 of a list of 2",
                       "cannot insert at position -1 of a list of 2",
                       "no item at position 0 of a list of 0",
                       "2"};
    // The refused None leaves the packet empty.
    QTest::newRow("None is no message")
        << "p = CPacketESID()\ntry:\n    p.append(None)\nexcept ValueError as e:\n    print(e, p.count())"
        << QStringList{"an object is needed, not None 0"};
    QTest::newRow("only the packet's own classes")
        << "try:\n    CPacketEPD().append(CED113())\nexcept TypeError:\n    print('refused')"
        << QStringList{"refused"};
    QTest::newRow("service packet reads its own messages")
        << "p = CPacketESID()\np.append(CED201())\nm = CED206()\nm.Sum = '12'\np.append(m)\n"
           "y = CED206()\np.ed(1, y)\nprint(p.type(1), y.Sum, y.nodeName)"
        << QStringList{"ED206 12 ED206"};
    // Assignment copies r into the member: changing r later leaves 7, while the member's own
    // fields can still be set through p.
    QTest::newRow("initial packet reference is copied into the member")
        << "p = CPacketESID()\nr = CEDRefID()\nr.EDNo = '7'\np.InitialPacketED = r\nr.EDNo = '8'\n"
           "p.InitialPacketED.EDDate = '2014-03-07'\nprint(p.InitialPacketED.EDNo, p.InitialPacketED.EDDate, r.EDNo)"
        << QStringList{"7 2014-03-07 8"};
    QTest::newRow("a new information packet")
        << "p = CPacketEID()\nprint(p.nodeName, repr(p.EDCreationTime), p.count(), p.EDReceiver == '')"
        << QStringList{"PacketEID '' 0 True"};
    // n is appended with ResultCode 1 and q is inserted before it, so the types read ED243 then
    // ED208. Changing n to 2 afterwards does not reach the item. Reading item 1 into the ED243 k
    // raises and keeps k.EDNo at 5. clear empties the packet while n and m keep their values.
    QTest::newRow("information packet items")
        << "p = CPacketEID()\nn = CED208()\nn.ResultCode = '1'\np.append(n)\nq = CED243()\nq.EDDefineRequestCode = '04'\n"
           "p.insert(0, q)\nn.ResultCode = '2'\nm = CED243()\np.ed(0, m)\nk = CED243()\nk.EDNo = '5'\n"
           "try:\n    p.ed(1, k)\nexcept TypeError:\n    pass\n"
           "r = CED208()\np.ed(1, r)\np.EDCreationTime = '10:16:00'\np.update()\n"
           "print(p.type(0), p.type(1), p.count(), m.EDDefineRequestCode, k.EDNo, r.ResultCode, p.EDCreationTime)\n"
           "p.load()\np.clear()\nprint(p.count(), n.ResultCode, m.nodeName)"
        << QStringList{"ED243 ED208 2 04 5 1 10:16:00", "0 2 ED243"};
    // Each refused message raises a TypeError whose text names the call before the first semicolon
    // and mentions CPacketESID* after it; nothing is added.
    QTest::newRow("a service packet refuses what it does not read back")
        << "p = CPacketESID()\nfor m in (CED501(), CED999(), CED499()):\n    try:\n        p.append(m)\n"
           "    except TypeError as e:\n        print(str(e).split(';')[0], 'CPacketESID*' in str(e))\nprint(p.count())"
        << QStringList{"append(CED501): no overload fits True", "append(CED999): no overload fits True",
                       "append(CED499): no overload fits True", "0"};
    QTest::newRow("information packet classes only")
        << "try:\n    CPacketEID().append(CED201())\nexcept TypeError:\n    print('refused')"
        << QStringList{"refused"};
    // With no element name, save prints its refusal and returns 0, while the inherited fields
    // still read and write.
    QTest::newRow("the base of the service packet")
        << "p = CPacketESIDWithEPDInfo()\np.EDReceiver = '4583001999'\np.InitialPacketED.EDNo = '3'\n"
           "print(repr(p.nodeName), p.EDReceiver, p.InitialPacketED.EDNo, p.save())"
        << QStringList{"Объект без имени элемента не сохранён.", "'' 4583001999 3 0"};
}

void TestDecoratorPackets::scripts()
{
    QFETCH(QString, script);
    QFETCH(QStringList, lines);
    QCOMPARE(runner.run(script), lines);
}

// A saved packet is a copy with copies of its messages.
void TestDecoratorPackets::savedPacketHoldsCopies()
{
    QCOMPARE(runner.run(QStringLiteral("p = CPacketEPD()\na = CED101()\na.Sum = '5'\np.append(a)\nn = p.save()\n"
                                       "p.clear()\na.Sum = '6'\nprint(n)")),
             QStringList{"1"});
    // Clearing the packet and changing a after the save leave the saved item's Sum at 5.
    QCOMPARE(outList.size(), 1);
    auto *packet = dynamic_cast<CPacketEPD *>(outList.first());
    QVERIFY(packet);
    QCOMPARE(packet->itemCount(), 1);
    QCOMPARE(packet->item(0)->field(Field::Sum), QStringLiteral("5"));
}

// What a script's save of a payment packet writes as its totals: those the
// script assigned, before or after its appends, until it calls update();
// the items' own when it assigned none.
void TestDecoratorPackets::savedTotals_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("lines"); // %1: the target file
    QTest::addColumn<QByteArray>("totals");

    const QString packet = QStringLiteral("p = CPacketEPD()\na = CED101()\na.Sum = '100'\n");
    const QString appends = QStringLiteral("p.append(a)\np.append(a)\n");
    const QString assigned = QStringLiteral("p.EDQuantity = '5'\np.Sum = '999'\n");
    const QString save = QStringLiteral("n = p.save()\np.save(target)\nprint(p.EDQuantity, p.Sum)");
    // Written as assigned, and named.
    const QString named = QStringLiteral("Файл \"%1\": PacketEPD: Sum 9.99 не равна итогу ЭС 2.00; EDQuantity 5, ЭС в "
                                         "пакете: 2");
    // Sum 999 kopecks shows as 9.99 and the items' 100 plus 100 as 2.00; EDQuantity 5 is set
    // against the 2 messages.
    QTest::newRow("assigned after the appends")
        << packet + appends + assigned + save << QStringList{named, "5 999"}
        << QByteArray("EDQuantity=\"5\" Sum=\"999\"");
    QTest::newRow("assigned before the appends")
        << packet + assigned + appends + save << QStringList{named, "5 999"}
        << QByteArray("EDQuantity=\"5\" Sum=\"999\"");
    // After update the totals are the items' own, so nothing is named.
    QTest::newRow("updated")
        << packet + assigned + appends + "p.update()\n" + save << QStringList{"2 200"}
        << QByteArray("EDQuantity=\"2\" Sum=\"200\"");
    // With no assignment, save writes the counted 2 and 200 without a message.
    QTest::newRow("never assigned")
        << packet + appends + "n = p.save()\np.save(target)\nprint(p.count())" << QStringList{"2"}
        << QByteArray("EDQuantity=\"2\" Sum=\"200\"");
}

void TestDecoratorPackets::savedTotals()
{
    QFETCH(QString, script);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, totals);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("packet.xml"));
    // Only %1 is replaced; the script gets the same path as target through the line put in front
    // of it.
    for (QString &line : lines)
        line.replace(QLatin1String("%1"), target);
    QCOMPARE(runner.run("target = '" + target + "'\n" + script), lines);
    QCOMPARE(outList.size(), 1);
    QByteArray listed;
    // The totals are looked for both in the copy saved to outList and in the file written by
    // save(target).
    QVERIFY(outList.first()->saveToBuffer(&listed));
    QVERIFY2(listed.contains(totals), listed.constData());
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QVERIFY2(written.contains(totals), written.constData());
}

void TestDecoratorPackets::registerWrittenWithItsTotal_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("lines"); // %1: the target file
    QTest::addColumn<QString>("packetSum"); // empty for the register alone

    // The register claims 999 while its transfers add up to 600; t changes between appends, so
    // each append takes t's Sum at that moment.
    const QString reg = QStringLiteral("r = CED108()\nr.EDNo = '101'\nr.Sum = '999'\nt = CCreditTransferTransactionInfo()\n"
                                       "for s in ('100', '200', '300'):\n    t.TransactionSum = s\n    r.append(t)\n");
    const QString packet = QStringLiteral("p = CPacketEPD()\np.EDNo = '9'\na = CED101()\na.Sum = '100'\n"
                                          "p.append(r)\np.append(a)\n");
    const QString registerLine = QStringLiteral("Файл \"%1\": ED108 № 101: сумма 9.99 заменена на 6.00 — итог его реестра.");
    const QString packetLine = QStringLiteral("Файл \"%1\": PacketEPD № 9: сумма 10.99 заменена на 7.00 — итог его ЭС.");
    QTest::newRow("alone") << reg + "print(r.save(target), r.Sum)" << QStringList{registerLine, "0 600"} << "";
    // update counts the packet as 600 plus the payment's 100, so 700 is printed before saving.
    QTest::newRow("in a packet counted")
        << reg + packet + "p.update()\nprint(p.Sum)\nprint(p.save(target), p.Sum)"
        << QStringList{"700", registerLine, "0 700"} << "700";
    // The source file holds 1099 for the packet and 999 for the register, so loading names both
    // mismatches and the save then replaces both, packet line first.
    QTest::newRow("in a packet whose totals were read")
        << "q = CPacketEPD()\nq.load(source)\nprint(q.save(target), q.Sum)"
        << QStringList{"Файл \"%2\": PacketEPD: Sum 10.99 не равна итогу ЭС 7.00",
                       "Файл \"%2\": PacketEPD, ЭС № 1 (ED108): Sum 9.99 не равна итогу реестра 6.00 (переводов: 3); "
                       "при сохранении ЭС в файл будет записан итог реестра.",
                       packetLine, registerLine, "0 700"}
        << "700";
}

// A script's save to a file writes a register with its transfers' total,
// alone and in a packet, whose totals follow, and says which amounts it
// changed, as the window's save does.
void TestDecoratorPackets::registerWrittenWithItsTotal()
{
    QFETCH(QString, script);
    QFETCH(QStringList, lines);
    QFETCH(QString, packetSum);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.xml"));
    const QString source = dir.filePath(QStringLiteral("source.xml"));
    for (QString &line : lines)
        line.replace(QLatin1String("%1"), target).replace(QLatin1String("%2"), source);
    // The source is packet 9, holding register 101, which claims 999 over transfers of 100, 200
    // and 300, and holding a payment.
    const std::unique_ptr<CED> read(packetOf(QStringLiteral("9"), {registerOrder(QStringLiteral("101"), QStringLiteral("999"),
                                                                                {"100", "200", "300"}),
                                                                  payment(QStringLiteral("8"))}));
    // As a file written from the register's Sum holds it.
    read->field(Field::Sum) = QStringLiteral("1099");
    QVERIFY(read->saveToFile(source));
    QCOMPARE(runner.run("target = '" + target + "'\nsource = '" + source + "'\n" + script), lines);
    // The written file must read back without warnings.
    CUfebsReader reader(true);
    const std::unique_ptr<CNode> written(reader.readFile(target, false));
    auto *document = dynamic_cast<CED *>(written.get());
    QVERIFY(document);
    QVERIFY(reader.warnings().isEmpty());
    // The register is the document itself, or item 0 when the row gives a packet total.
    CED *reg = packetSum.isEmpty() ? document : document->item(0);
    QCOMPARE(reg->nodeName, QStringLiteral("ED108"));
    QCOMPARE(reg->field(Field::Sum), QStringLiteral("600"));
    if (!packetSum.isEmpty())
        QCOMPARE(document->field(Field::Sum), packetSum);
}

void TestDecoratorPackets::refusedDocuments_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("lines"); // %1: the target file

    const QString total = QStringLiteral("Сумма ЭС пакета PacketEPD больше 18 цифр: итог в поле Sum не помещается "
                                         "(не больше 999999999999999999 коп.).");
    // Ten times 999999999999999999 passes 18 digits: update raises OverflowError, Sum reads as an
    // empty string afterwards, and save returns -1 with the same text.
    QTest::newRow("ten payments at the maximum")
        << "p = CPacketEPD()\na = CED101()\na.Sum = '999999999999999999'\nfor i in range(10):\n    p.append(a)\n"
           "try:\n    p.update()\nexcept OverflowError as e:\n    print(e)\n"
           "print(p.count(), repr(p.Sum), p.save(target))"
        << QStringList{total, "Файл \"%1\" не записан. " + total, "10 '' -1"};
    const QString notAmount = QStringLiteral(" — не сумма в копейках (нужно целое число от 1 до 18 цифр, без знака).");
    // A 19-digit Sum is refused on save even for a lone payment.
    QTest::newRow("a payment of 19 digits")
        << "a = CED101()\na.Sum = '1000000000000000000'\nprint(a.save(target))"
        << QStringList{"Файл \"%1\" не записан. ED101: Sum \"1000000000000000000\"" + notAmount, "-1"};
    // Transfers are numbered by position: the second append carries the 20 digits, so it is
    // transfer № 2.
    QTest::newRow("a transfer of 20 digits")
        << "r = CED108()\nt = CCreditTransferTransactionInfo()\nt.TransactionSum = '1'\nr.append(t)\n"
           "t.TransactionSum = '99999999999999999999'\nr.append(t)\nprint(r.save(target))"
        << QStringList{"Файл \"%1\" не записан. ED108, перевод № 2: TransactionSum \"99999999999999999999\""
                           + notAmount,
                       "-1"};
    const QString registerTotal = QStringLiteral("PacketEPD, ЭС № 1 (ED108), перевод № 2: Сумма переводов реестра "
                                                 "ED108 больше 18 цифр: итог в поле Sum не помещается (не больше "
                                                 "999999999999999999 коп.).");
    // Two transfers of 18 nines each fit alone but not together; the text names transfer 2, where
    // the total passed the limit.
    QTest::newRow("a register in a packet whose total passes 18 digits")
        << "r = CED108()\nt = CCreditTransferTransactionInfo()\nt.TransactionSum = '9' * 18\nr.append(t)\nr.append(t)\n"
           "p = CPacketEPD()\np.append(r)\ntry:\n    p.update()\nexcept OverflowError as e:\n    print(e)\n"
           "print(p.save(target))"
        << QStringList{registerTotal, "Файл \"%1\" не записан. " + registerTotal, "-1"};
    const QString registerNone = QStringLiteral("PacketEPD, ЭС № 1 (ED108), перевод № 1: TransactionSum \"12.50\"")
                                 + notAmount;
    // Amounts are whole kopecks, so update refuses 12.50 with ValueError as not an amount.
    QTest::newRow("a register in a packet with a transfer in roubles")
        << "r = CED108()\nt = CCreditTransferTransactionInfo()\nt.TransactionSum = '12.50'\nr.append(t)\n"
           "p = CPacketEPD()\np.append(r)\ntry:\n    p.update()\nexcept ValueError as e:\n    print(e)\n"
           "print(p.save(target))"
        << QStringList{registerNone, "Файл \"%1\" не записан. " + registerNone, "-1"};
    QTest::newRow("a packet of a payment in roubles")
        << "p = CPacketEPD()\na = CED103()\na.Sum = '12.50'\np.append(a)\nprint(p.save(target))"
        << QStringList{"Файл \"%1\" не записан. PacketEPD, ЭС № 1 (ED103): Sum \"12.50\"" + notAmount, "-1"};
    QTest::newRow("a packet's Sum of 19 digits")
        << "p = CPacketEPD()\np.Sum = '1' * 19\nprint(p.save(target))"
        << QStringList{"Файл \"%1\" не записан. PacketEPD: Sum \"1111111111111111111\"" + notAmount, "-1"};
    // 200001 appends of one message pass the limit of 200000 named in the text.
    QTest::newRow("more messages than a document may hold")
        << "p = CPacketESID()\nm = CED201()\nfor i in range(200001):\n    p.append(m)\nprint(p.save(target))"
        << QStringList{"Файл \"%1\" не записан. В документе PacketESID 200001 ЭС. "
                       "Предел программы: не больше 200000 ЭС в одном документе.",
                       "-1"};
}

// What the program would not read back, or a total it cannot count, a
// script can neither update nor save: update() raises, save() gives -1
// with the reason and writes nothing.
void TestDecoratorPackets::refusedDocuments()
{
    QFETCH(QString, script);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("packet.xml"));
    for (QString &line : lines)
        line.replace(QLatin1String("%1"), target);
    QCOMPARE(runner.run("target = '" + target + "'\n" + script), lines);
    // No file appears at the target, whole or partial.
    QVERIFY(!QFileInfo::exists(target));
}

void TestDecoratorPackets::updateOfItemAmounts_data()
{
    // The amount, total and named columns and their rows come from the shared support code.
    addItemAmountRows();
}

// update() of a packet of "100" and the amount: an amount that is none is a
// wrong value, named; a total past 18 digits does not fit.
void TestDecoratorPackets::updateOfItemAmounts()
{
    QFETCH(QString, amount);
    QFETCH(QString, total);
    QFETCH(bool, named);
    const QString script = "p = CPacketEPD()\na = CED101()\na.Sum = '100'\np.append(a)\na.Sum = '" + amount
                           + "'\np.append(a)\ntry:\n    p.update()\n    print('Sum', p.Sum)\n"
                             "except (ValueError, OverflowError) as e:\n    print(type(e).__name__, e)";
    // The first item is 100 and the second takes the row's amount. A named row expects a
    // ValueError naming item 2, a row with an empty total expects OverflowError, and any other row
    // expects the printed total.
    QString line = "Sum " + total;
    if (named)
        line = "ValueError " + notAmountText("PacketEPD, ЭС № 2 (ED101)", "Sum", amount);
    else if (total.isEmpty())
        line = "OverflowError Сумма ЭС пакета PacketEPD больше 18 цифр: итог в поле Sum не помещается "
               "(не больше 999999999999999999 коп.).";
    QCOMPARE(runner.run(script), QStringList{line});
}

QTEST_MAIN(TestDecoratorPackets)
#include "tst_decoratorpackets.moc"
