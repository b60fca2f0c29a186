/*
 * Qt Test cases for the about dialog. They check that every image in the ":/images" resource
 * loads, is 16 or 32 pixels wide and is found only by its exact-case path. They check that the
 * dialog's labels name the program, the album version, Qt and the scripting runtime once
 * setScripting() gives it one. They check that it is fixed-size and modal, closes with Escape or
 * with OK as accepted, and they save a screenshot of it.
 */
#include "app/aboutform.h"
#include "resources/images/images.h"
#include "scripting/scriptinterpreter.h"
#include "tests/support/windowtest.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestAboutForm : public QObject
{
    Q_OBJECT

private slots:
    void everyImageResolves();
    void namesProgramAndRuntime();
    void fixedSizeClosesWithOkAndEscape();
    void screenshot();
};

void TestAboutForm::everyImageResolves()
{
    // Registers the images before the resource directory is listed; the count of 55 fails as soon
    // as an image is added or removed.
    registerImages();
    const QStringList names = QDir(QStringLiteral(":/images")).entryList(QDir::Files);
    QCOMPARE(names.size(), 55);
    for (const QString &name : names) {
        const QImage image(QStringLiteral(":/images/") + name);
        QVERIFY2(!image.isNull(), qPrintable(name));
        QVERIFY2(image.width() == 16 || image.width() == 32, qPrintable(name));
    }
    for (const char *path : {":/images/CD Green_32.png", ":/images/document-add.PNG", ":/images/PythonQt.PNG",
                             ":/images/application-xhtml+xml.png", ":/images/DeleteRed.png"})
        QVERIFY2(!QImage(QLatin1String(path)).isNull(), path);
    // Paths are exact, case included.
    QVERIFY(QImage(QStringLiteral(":/images/document-add.png")).isNull());
    QVERIFY(QImage(QStringLiteral(":/images/deletered.png")).isNull());
}

void TestAboutForm::namesProgramAndRuntime()
{
    AboutForm about;
    const auto text = [&about](const char *name) {
        return about.findChild<QLabel *>(QLatin1String(name))->text();
    };
    QVERIFY(text("label").contains(QRegularExpression(QStringLiteral("Pelmora \\d+\\.\\d+"))));
    QVERIFY(text("label_4").contains(QStringLiteral("(Альбом УФЭБС версии 2.6.3)")));
    QVERIFY(text("label_9").contains(QLatin1String(qVersion())));
    // Before setScripting() the runtime label reads as not started.
    QVERIFY(text("label_7").contains(QStringLiteral("не запущен")));

    // The version string is split at its first blank: "3.11.2 (main…) <GCC 12.2.0>" shows as
    // "Python v3.11.2.<br/>(main…) &lt;GCC 12.2.0&gt;", the angle brackets escaped for the
    // rich-text label.
    about.setScripting(QStringLiteral("3.11.2 (main, Mar 13 2023) <GCC 12.2.0>"), QStringLiteral("Pelmora Scripting 1.0"));
    QVERIFY(text("label_7").contains(QStringLiteral("Python v3.11.2.<br/>(main, Mar 13 2023) &lt;GCC 12.2.0&gt;")));
    QVERIFY(text("label_9").contains(QStringLiteral("Pelmora Scripting 1.0 на Qt ")));
}

void TestAboutForm::fixedSizeClosesWithOkAndEscape()
{
    AboutForm about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // Equal minimum and maximum size is how a fixed size shows.
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QVERIFY(about.isModal());
    QTest::keyClick(&about, Qt::Key_Escape);
    QVERIFY(!about.isVisible());

    about.show();
    // The same dialog is shown again after Escape; OK accepts it, so result() reads Accepted.
    QTest::mouseClick(about.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(!about.isVisible());
    QCOMPARE(about.result(), int(QDialog::Accepted));
}

void TestAboutForm::screenshot()
{
    AboutForm about;
    // The screenshot uses the running interpreter's version and the scripting layer's name.
    about.setScripting(pythonVersion(), scriptingLayerName());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QVERIFY(saveScreenshot(&about, QStringLiteral("aboutform")));
}

QTEST_MAIN(TestAboutForm)
#include "tst_aboutform.moc"
