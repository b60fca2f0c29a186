#include "editors/clsepdform.h"
#include "editors/epdform.h"
#include "model/qttranslation.h"
#include "shell/workdatamodel.h"
#include "tests/editors/editortest.h"

#include <QCalendarWidget>
#include <QDirIterator>
#include <QTableWidget>
#include <QToolButton>

#include <memory>

namespace {

// Every message fixture, read as the program reads a file.
QList<CED *> readMessages()
{
    QList<CED *> messages;
    QDirIterator found(fixturePath(QStringLiteral("../messages")), {QStringLiteral("*.xml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    QStringList names;
    while (found.hasNext())
        names << QDir(fixturePath(QString())).relativeFilePath(found.next());
    names.sort();
    for (const QString &name : qAsConst(names)) {
        std::unique_ptr<CNode> node(CUfebsReader(true).readFile(fixturePath(name), true));
        if (dynamic_cast<CED *>(node.get()))
            messages << static_cast<CED *>(node.release());
    }
    return messages;
}

void addCells(const QAbstractItemModel &model, QStringList *texts)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column)
            *texts << model.index(row, column).data().toString();
    }
}

// What a form shows in its fields, in the order of its children.
void addShown(const QWidget &form, QStringList *texts)
{
    for (const QLineEdit *edit : form.findChildren<QLineEdit *>())
        *texts << edit->displayText();
    for (const QPlainTextEdit *edit : form.findChildren<QPlainTextEdit *>())
        *texts << edit->toPlainText();
    for (const QComboBox *combo : form.findChildren<QComboBox *>())
        *texts << combo->currentText();
    for (const QTableWidget *table : form.findChildren<QTableWidget *>())
        addCells(*table->model(), texts);
}

// Everything the program makes of its messages as text: the files it
// saves, their print forms, the message tables, and the payment editors
// (a transfer of the register included) as they show a message.
QStringList programTexts()
{
    QStringList texts;
    CWorkData store;
    for (CED *message : readMessages()) {
        texts << QString::fromLatin1(saved(*message).toBase64()) << message->printForm();
        if (!store.add(message, false))
            delete message;
    }
    addCells(CEPDModel(&store, nullptr), &texts);
    addCells(CESIDModel(&store, nullptr), &texts);
    addCells(CPacketEPDModel(&store, nullptr), &texts);

    CPaymentTable table;
    ViewForm viewForm;
    EpdForm payment(&viewForm, nullptr);
    ClsEpdForm cls(&viewForm, nullptr);
    for (const char *name : {"ed101.xml", "ed103.xml", "ed105.xml", "ed108.xml", "ed111.xml"}) {
        const int row = table.add(readFixture(paymentFixture(QLatin1String(name))));
        payment.setEd(&table.view, table.at(row), row);
        addShown(payment, &texts);
    }
    auto *transfers = payment.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    transfers->setCurrentCell(0, 0);
    QTest::mouseClick(payment.findChild<QPushButton *>(QStringLiteral("pushButtonEditTransaction")),
                      Qt::LeftButton);
    addShown(*payment.transferEditor(), &texts);
    const int row = table.add(readFixture(paymentFixture(QStringLiteral("ed107.xml"))));
    cls.setEd(&table.view, table.at(row), row);
    addShown(cls, &texts);
    return texts;
}

} // namespace

// Qt's own dialogs and widgets format dates and numbers in Russian from
// start-up on; nothing the program writes, prints or shows of a message
// changes with the locale.
class TestLocale : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void qtFormatsRussian();
    void programTextsAlike();
};

void TestLocale::qtFormatsRussian()
{
    QLocale::setDefault(QLocale::c());
    useRussianLocale();
    QCOMPARE(QLocale().language(), QLocale::Russian);
    QCOMPARE(QLocale().toString(1.5), QStringLiteral("1,5"));
    // The calendar of a date field, as the options dialog opens it.
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2026, 12, 14));
    auto *month = calendar.findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    QVERIFY(month);
    QCOMPARE(month->text(), QStringLiteral("декабрь"));
    calendar.show();
    QVERIFY(saveScreenshot(&calendar, QStringLiteral("calendar_ru")));
}

void TestLocale::programTextsAlike()
{
    QLocale::setDefault(QLocale::c());
    const QStringList c = programTexts();
    QVERIFY(c.size() > 1000);
    useRussianLocale();
    const QStringList russian = programTexts();
    QCOMPARE(russian.size(), c.size());
    for (int i = 0; i < c.size(); ++i)
        QCOMPARE(russian.at(i), c.at(i));
}

QTEST_MAIN(TestLocale)
#include "tst_locale.moc"
