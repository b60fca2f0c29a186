#include "tests/support/fixtures.h"

#include "messages/service/ed201.h"
#include "model/factory.h"

#include <QtTest>

namespace {

QByteArray document(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n" + body + "\n";
}

QStringList printLines(CNode &node)
{
    return node.printForm().split(QStringLiteral("\r\n"));
}

// The lines of a form from the one starting with `from` up to the one
// starting with `to`, both left out.
QStringList linesBetween(const QStringList &lines, const QString &from, const QString &to)
{
    QStringList between;
    bool inside = false;
    for (const QString &line : lines) {
        if (inside && line.startsWith(to))
            break;
        if (inside)
            between << line;
        if (line.startsWith(from))
            inside = true;
    }
    return between;
}

} // namespace

class TestService1 : public QObject
{
    Q_OBJECT

private slots:
    void readsInWritingOrder_data();
    void readsInWritingOrder();
    void diagnosticLines_data();
    void diagnosticLines();
};

// Whatever the input order, a message writes its own order; attributes and
// elements it does not know are dropped with their content.
void TestService1::readsInWritingOrder_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("ED201")
        << QByteArray("<ed:ED201 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" CtrlTime=\"10:00:00\" Extra=\"1\" "
                      "EDAuthor=\"4525000000\" EDNo=\"7\" EDDate=\"2024-03-15\">"
                      "<ed:EDRefID EDNo=\"1031\"><ed:Inner EDNo=\"9\"/></ed:EDRefID>"
                      "<ed:MsgID>M1</ed:MsgID><ed:Unknown><ed:Annotation>no</ed:Annotation></ed:Unknown>"
                      "<ed:Annotation>A</ed:Annotation></ed:ED201>")
        << QByteArray("<ed:ED201 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"7\" EDDate=\"2024-03-15\" "
                      "EDAuthor=\"4525000000\" CtrlCode=\"\" CtrlTime=\"10:00:00\">\n"
                      "    <ed:Annotation>A</ed:Annotation>\n"
                      "    <ed:MsgID>M1</ed:MsgID>\n"
                      "    <ed:EDRefID EDNo=\"1031\" EDDate=\"\" EDAuthor=\"\"/>\n"
                      "</ed:ED201>");
}

void TestService1::readsInWritingOrder()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QScopedPointer<CED> message(readDocument(document(input)));
    QVERIFY(message);
    QCOMPARE(saved(*message), document(expected));
}

// One row of the diagnostic block per line, whatever the line ends.
void TestService1::diagnosticLines_data()
{
    QTest::addColumn<QString>("diagnostic");
    QTest::addColumn<QStringList>("rows");
    auto row = [](const QString &text) { return QStringLiteral("    ") + text.leftJustified(80); };
    QTest::newRow("LF") << "Первая\nВторая\nТретья"
                        << QStringList{row("Первая"), row("Вторая"), row("Третья")};
    QTest::newRow("CR LF") << "Первая\r\nВторая\r\nТретья"
                           << QStringList{row("Первая"), row("Вторая"), row("Третья")};
    QTest::newRow("empty") << "" << QStringList{row(QString())};
    QTest::newRow("long line wraps") << QString(100, QLatin1Char('x'))
                                     << QStringList{row(QString(80, QLatin1Char('x'))),
                                                    row(QString(20, QLatin1Char('x')))};
}

void TestService1::diagnosticLines()
{
    QFETCH(QString, diagnostic);
    QFETCH(QStringList, rows);
    CED201 message;
    message.ErrorDiagnostic = diagnostic;
    message.MsgID = QStringLiteral("M1");
    const QStringList lines = printLines(message);
    QCOMPARE(linesBetween(lines, QStringLiteral("Детальная диагностика ошибки:"),
                          QStringLiteral("Идентификатор ЭС в транспортной системе: M1")),
             rows);
}

QTEST_GUILESS_MAIN(TestService1)
#include "tst_service1.moc"
