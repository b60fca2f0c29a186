#include "editors/combodelegate.h"
#include "editors/edtreeitem.h"
#include "editors/edtreemodel.h"
#include "model/ced.h"
#include "model/dictionaries.h"
#include "shell/plaintext.h"
#include "tests/support/windowtest.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCodec>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

// A tree of the rows the delegate tells apart, shown by a view that uses
// it for the value column.
struct Fixture
{
    Fixture()
    {
        auto *root = new CEdTreeItem({QStringLiteral("ED501"), QStringLiteral("Значение реквизита")},
                                     CEdTreeItem::Element, nullptr);
        for (const char *name : {"StatusCode", "ProprietoryDocument", "ProprietoryAttachment",
                                 "proprietorydocument", "Annotation", "InitialED"})
            add(root, QLatin1String(name));
        add(root->child(5), QStringLiteral("ProprietoryDocument"));
        model.setRoot(root);
        delegate.codec = QTextCodec::codecForName("windows-1251");
        view.setModel(&model);
        view.setItemDelegateForColumn(1, &delegate);
        view.expandAll();
        view.resize(500, 300);
        view.show();
    }

    static void add(CEdTreeItem *parent, const QString &name)
    {
        parent->appendChild(new CEdTreeItem({name, QString()}, CEdTreeItem::Element, parent));
    }

    QModelIndex cell(int row, const QModelIndex &parent = QModelIndex()) const
    {
        return model.index(row, 1, parent);
    }
    QString value(int row) const { return cell(row).data(Qt::EditRole).toString(); }
    void setValue(int row, const QString &text) { model.setData(cell(row), text, Qt::EditRole); }

    // An editor as the view makes it for a cell; owned by the caller.
    QWidget *editorFor(const QModelIndex &index)
    {
        QStyleOptionViewItem option;
        option.rect = view.visualRect(index);
        QWidget *editor = delegate.createEditor(view.viewport(), option, index);
        delegate.updateEditorGeometry(editor, option, index);
        delegate.setEditorData(editor, index);
        return editor;
    }

    // The value of row as held for text: a document holds its UTF-8 in Base64.
    static QString held(int row, const QString &text);
    // Holds text in row and opens the row's text editor on it, in UTF-8.
    QPlainTextEdit *openText(int row, const QString &text)
    {
        delegate.codec = QTextCodec::codecForName("UTF-8");
        setValue(row, held(row, text));
        opened.reset(editorFor(cell(row)));
        return qobject_cast<QPlainTextEdit *>(opened.get());
    }
    // Opens the row's editor as the user does; the view owns it.
    QWidget *openInView(int row)
    {
        view.edit(cell(row));
        return view.indexWidget(cell(row));
    }

    CEdTreeModel model;
    ComboDelegate delegate;
    QTreeView view;
    std::unique_ptr<QWidget> opened;
};

const int kCoded = 0;
const int kDocument = 1;
const int kAttachment = 2;
const int kLowerCase = 3;
const int kPlain = 4;

QString Fixture::held(int row, const QString &text)
{
    return row == kDocument ? QString::fromLatin1(text.toUtf8().toBase64()) : text;
}

} // namespace

class TestComboDelegate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fieldName();
    void codedOpens_data();
    void codedOpens();
    void codedCommitsCodeOnly();
    void documentText();
    void documentOnlyLookedAt();
    void documentBeyondCodecRefused();
    void documentKeepsBytesNotTyped_data();
    void documentKeepsBytesNotTyped();
    void documentEditorIsTall();
    void multiLineValue();
    void editedTextKeepsEveryCharacter_data();
    void editedTextKeepsEveryCharacter();
    void undoGivesBreaksBack_data();
    void undoGivesBreaksBack();
    void clipboardCarriesStoredText_data();
    void clipboardCarriesStoredText();
    void documentOnOneLine();
    void valueLongerThanLineOpensWhole_data();
    void valueLongerThanLineOpensWhole();
    void textTakenBackHoldsNothing_data();
    void textTakenBackHoldsNothing();
    void attachment_data();
    void attachment();
};

// The program has them once a message exists.
void TestComboDelegate::initTestCase()
{
    fillDictionaries();
}

void TestComboDelegate::fieldName()
{
    Fixture f;
    QCOMPARE(ComboDelegate::fieldName(f.cell(kCoded)), QStringLiteral("StatusCode"));
    QCOMPARE(ComboDelegate::fieldName(f.model.index(kCoded, 0)), QStringLiteral("StatusCode"));
    QCOMPARE(ComboDelegate::fieldName(f.cell(0, f.model.index(5, 0))), QStringLiteral("ProprietoryDocument"));
    QCOMPARE(ComboDelegate::fieldName(QModelIndex()), QString());
}

void TestComboDelegate::codedOpens_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("committed");

    // An empty code stays empty unless the user picks one.
    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("known code") << "04" << "04 - ЭПД аннулирован" << "04";
    QTest::newRow("start of a code") << "0" << "00 - ЭПД оплачен" << "0";
    QTest::newRow("unknown code") << "77" << "" << "77";
}

void TestComboDelegate::codedOpens()
{
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QFETCH(QString, committed);

    Fixture f;
    f.setValue(kCoded, value);
    std::unique_ptr<QWidget> editor(f.editorFor(f.cell(kCoded)));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    QVERIFY(combo);
    QCOMPARE(combo->count(), CED::dictionary(QStringLiteral("StatusCode"))->size());
    QCOMPARE(combo->itemText(0), QStringLiteral("00 - ЭПД оплачен"));
    QCOMPARE(combo->currentText(), shown);
    f.delegate.setModelData(combo, &f.model, f.cell(kCoded));
    QCOMPARE(f.value(kCoded), committed);
}

void TestComboDelegate::codedCommitsCodeOnly()
{
    Fixture f;
    std::unique_ptr<QWidget> editor(f.editorFor(f.cell(kCoded)));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    QVERIFY(combo);
    combo->setCurrentIndex(combo->findText(QStringLiteral("11 - "), Qt::MatchStartsWith));
    f.delegate.setModelData(combo, &f.model, f.cell(kCoded));
    QCOMPARE(f.value(kCoded), QStringLiteral("11"));
}

// The document is the Base64 of its text in the message's codec.
void TestComboDelegate::documentText()
{
    Fixture f;
    const QString text = QStringLiteral("Уведомление о платеже\nN 17 от 04.02.2013");
    {
        std::unique_ptr<QWidget> editor(f.editorFor(f.cell(kDocument)));
        auto *edit = qobject_cast<QPlainTextEdit *>(editor.get());
        QVERIFY(edit);
        QCOMPARE(edit->toPlainText(), QString());
        edit->setPlainText(text);
        edit->document()->setModified(true);
        f.delegate.setModelData(edit, &f.model, f.cell(kDocument));
    }
    QCOMPARE(f.value(kDocument), QString::fromLatin1(f.delegate.codec->fromUnicode(text).toBase64()));
    std::unique_ptr<QWidget> again(f.editorFor(f.cell(kDocument)));
    QCOMPARE(static_cast<QPlainTextEdit *>(again.get())->toPlainText(), text);
}

// Bytes the codec cannot turn into text and back survive an editor that
// was opened and closed without a change.
void TestComboDelegate::documentOnlyLookedAt()
{
    Fixture f;
    f.delegate.codec = QTextCodec::codecForName("UTF-8");
    const QString binary = QString::fromLatin1(QByteArray("\x00\x01\xfe\xff\xc3", 5).toBase64());
    f.setValue(kDocument, binary);
    std::unique_ptr<QWidget> editor(f.editorFor(f.cell(kDocument)));
    f.delegate.setModelData(editor.get(), &f.model, f.cell(kDocument));
    QCOMPARE(f.value(kDocument), binary);
}

// A character the message's codec lacks would be stored as "?": the
// document stays as it was, and a box names the character.
void TestComboDelegate::documentBeyondCodecRefused()
{
    CScriptedDialogs answers;
    Fixture f;
    const QString before = QString::fromLatin1(f.delegate.codec->fromUnicode(QStringLiteral("Счет 17")).toBase64());
    f.setValue(kDocument, before);
    std::unique_ptr<QWidget> editor(f.editorFor(f.cell(kDocument)));
    auto *edit = static_cast<QPlainTextEdit *>(editor.get());
    edit->setPlainText(QString::fromUtf8("Счет 17\nПлательщик Müller GmbH"));
    edit->document()->setModified(true);
    f.delegate.setModelData(edit, &f.model, f.cell(kDocument));

    QCOMPARE(f.value(kDocument), before);
    QCOMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages.first().icon, QMessageBox::Warning);
    QCOMPARE(answers.messages.first().text, QStringLiteral("В кодировке windows-1251 нет символа «ü» (U+00FC): "
                                                           "строка 2, позиция 13. Документ оставлен прежним."));
}

void TestComboDelegate::documentKeepsBytesNotTyped_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("from"); // typed over from this character to the end
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("refusal");

    const QByteArray bytes("\x00\x01\xfe\xff\xc3", 5);
    QTest::newRow("typed after them") << bytes << 5 << bytes + "1" << "";
    QTest::newRow("typed over them") << bytes << 3 << bytes.left(3) + "1" << "";
    const QByteArray unfinished("\x00\x01\xe2\x82", 4);
    QTest::newRow("typed after an unfinished sequence") << unfinished << 3 << unfinished << QStringLiteral(
        "Изменение нельзя сохранить рядом с байтами, которые не являются текстом в кодировке UTF-8: 2 байт (e2 82) "
        "в байтах 3–4 документа; в тексте до изменения это строка 1, позиция 3. Документ читался бы иначе, чем "
        "показан; эти байты можно заменить, выделив их вместе с изменяемым текстом. Документ оставлен прежним.");
}

// Bytes the codec has no text for stay where the user typed beside them,
// and go where typed over. Where what was typed would read otherwise
// beside them, the commit is refused, and the editor stays open with it.
void TestComboDelegate::documentKeepsBytesNotTyped()
{
    QFETCH(QByteArray, document);
    QFETCH(int, from);
    QFETCH(QByteArray, stored);
    QFETCH(QString, refusal);
    CScriptedDialogs answers;
    Fixture f;
    f.delegate.codec = QTextCodec::codecForName("UTF-8");
    f.setValue(kDocument, QString::fromLatin1(document.toBase64()));
    auto *edit = qobject_cast<QPlainTextEdit *>(f.openInView(kDocument));
    QVERIFY(edit);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(from);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    QTest::keyClick(edit, Qt::Key_1);

    QCOMPARE(f.delegate.commitOpen(), refusal.isEmpty());
    QCOMPARE(QByteArray::fromBase64(f.value(kDocument).toLatin1()).toHex(' '), stored.toHex(' '));
    QCOMPARE(answers.messages.size(), refusal.isEmpty() ? 0 : 1);
    if (!refusal.isEmpty()) {
        QCOMPARE(answers.messages.first().text, refusal);
        QVERIFY(f.delegate.holdsTyped());
        QCOMPARE(f.view.indexWidget(f.cell(kDocument)), edit);
    }
}

void TestComboDelegate::documentEditorIsTall()
{
    Fixture f;
    const QModelIndex nested = f.cell(0, f.model.index(5, 0));
    for (const QModelIndex &index : {f.cell(kDocument), nested}) {
        std::unique_ptr<QWidget> editor(f.editorFor(index));
        QVERIFY(qobject_cast<QPlainTextEdit *>(editor.get()));
        const QRect cell = f.view.visualRect(index);
        QCOMPARE(editor->geometry(), QRect(cell.topLeft(), QSize(cell.width(), 120)));
    }
    std::unique_ptr<QWidget> plain(f.editorFor(f.cell(kLowerCase)));
    QVERIFY(qobject_cast<QLineEdit *>(plain.get()));
    QCOMPARE(plain->geometry(), f.view.visualRect(f.cell(kLowerCase)));
}

// A value of several lines is edited as text and shown on its one row.
void TestComboDelegate::multiLineValue()
{
    Fixture f;
    const QString lines = QStringLiteral("Ошибка контроля.\nПроверьте счет получателя");
    f.setValue(kPlain, lines);
    QCOMPARE(f.delegate.displayText(lines, QLocale()),
             QStringLiteral("Ошибка контроля. Проверьте счет получателя"));
    std::unique_ptr<QWidget> editor(f.editorFor(f.cell(kPlain)));
    auto *edit = qobject_cast<QPlainTextEdit *>(editor.get());
    QVERIFY(edit);
    QCOMPARE(edit->toPlainText(), lines);
    f.delegate.setModelData(edit, &f.model, f.cell(kPlain));
    QCOMPARE(f.value(kPlain), lines);
    edit->appendPlainText(QStringLiteral("БИК 044525225"));
    f.delegate.setModelData(edit, &f.model, f.cell(kPlain));
    QCOMPARE(f.value(kPlain), lines + QStringLiteral("\nБИК 044525225"));
}

void TestComboDelegate::editedTextKeepsEveryCharacter_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::newRow("value of several lines") << kPlain
                                            << QStringLiteral("Ошибка\u00a0контроля.\r\nСчет\u2028получателя");
    QTest::newRow("document") << kDocument << QStringLiteral("Счет\u00a017\u2029Плательщик\u2028ООО");
}

// A value the user adds to keeps the characters it had: the text edited is
// the text stored.
void TestComboDelegate::editedTextKeepsEveryCharacter()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    Fixture f;
    QPlainTextEdit *edit = f.openText(row, text);
    QVERIFY(edit);
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, Qt::Key_1);
    f.delegate.setModelData(edit, &f.model, f.cell(row));
    QCOMPARE(f.value(row), Fixture::held(row, text + QLatin1Char('1')));
}

void TestComboDelegate::undoGivesBreaksBack_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("typed"); // '1' typed at the end after the undo
    for (const bool typed : {false, true}) {
        const char *then = typed ? ", then typed at the end" : "";
        QTest::addRow("value of several lines%s", then) << kPlain << typed;
        QTest::addRow("document%s", then) << kDocument << typed;
    }
}

// A word deleted with the breaks about it and undone comes back with the
// breaks it had: the value is stored as it was, with what was typed.
void TestComboDelegate::undoGivesBreaksBack()
{
    QFETCH(int, row);
    QFETCH(bool, typed);
    Fixture f;
    const QString text = QStringLiteral("Ошибка контроля\r\nСчет\rполучателя\r\n");
    QPlainTextEdit *edit = f.openText(row, text);
    QVERIFY(edit);
    QTextCursor cursor(edit->document());
    cursor.setPosition(10);
    cursor.setPosition(22, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keySequence(edit, QKeySequence::Undo);
    if (typed) {
        edit->moveCursor(QTextCursor::End);
        QTest::keyClick(edit, Qt::Key_1);
    }
    f.delegate.setModelData(edit, &f.model, f.cell(row));
    QCOMPARE(f.value(row), Fixture::held(row, typed ? text + QLatin1Char('1') : text));
}

void TestComboDelegate::clipboardCarriesStoredText_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("value of several lines") << kPlain;
    QTest::newRow("document") << kDocument;
}

// A text with a line long enough to show in pieces: a copy of all of it
// gives the text stored, and a stretch across a CR LF and a piece's end
// cut and pasted back in place leaves the value as it was.
void TestComboDelegate::clipboardCarriesStoredText()
{
    QFETCH(int, row);
    Fixture f;
    QString text = QStringLiteral("Отчёт\r\n");
    for (int line = 0; text.size() < 2 * kLongLine; ++line)
        text += QStringLiteral("<Строка n=\"%1\">Платёж</Строка>").arg(line);
    text += QStringLiteral("\rконец");
    QPlainTextEdit *edit = f.openText(row, text);
    QVERIFY(edit);
    QTest::keySequence(edit, QKeySequence::SelectAll);
    QTest::keySequence(edit, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), text);
    QTextCursor cursor(edit->document());
    cursor.setPosition(3);
    cursor.setPosition(edit->document()->findBlockByNumber(2).position() + 5, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    QTest::keySequence(edit, QKeySequence::Cut);
    // "ёт", CR LF, the first piece and five characters of the next.
    QCOMPARE(QApplication::clipboard()->text(), text.mid(3, 2 + 2 + kPieceLength + 5));
    QTest::keySequence(edit, QKeySequence::Paste);
    f.delegate.setModelData(edit, &f.model, f.cell(row));
    QCOMPARE(f.value(row), Fixture::held(row, text));
}

// A document of 4 MiB on one line, as many programs write XML, opens in
// pieces; a break typed at a piece's end and a letter typed at the end are
// stored, and nothing else changes.
void TestComboDelegate::documentOnOneLine()
{
    Fixture f;
    QString text = QStringLiteral("<?xml version=\"1.0\"?><Отчёт>");
    for (int row = 0; text.size() < 4 * 1024 * 1024; ++row)
        text += QStringLiteral("<Строка n=\"%1\">Платёж по счёту %1</Строка>").arg(row);
    text += QStringLiteral("</Отчёт>");
    f.setValue(kDocument, QString::fromLatin1(f.delegate.codec->fromUnicode(text).toBase64()));
    std::unique_ptr<QWidget> editor(f.editorFor(f.cell(kDocument)));
    auto *edit = qobject_cast<QPlainTextEdit *>(editor.get());
    QVERIFY(edit);
    const QTextDocument *document = edit->document();
    QCOMPARE(document->blockCount(), (text.size() + kPieceLength - 1) / kPieceLength);
    QCOMPARE(document->findBlockByNumber(1).text(), text.mid(kPieceLength, kPieceLength));
    edit->show();
    QVERIFY(saveScreenshot(&f.view, QStringLiteral("combodelegate_document_pieces")));
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("Я"), Qt::NoModifier);
    const QTextBlock third = document->findBlockByNumber(2);
    QTextCursor cursor(third);
    cursor.setPosition(third.position() + third.length() - 1);
    edit->setTextCursor(cursor);
    QTest::keyClick(edit, Qt::Key_Return);
    f.delegate.setModelData(edit, &f.model, f.cell(kDocument));
    const QString typed = text.insert(3 * kPieceLength, QLatin1Char('\n')) + QStringLiteral("Я");
    QCOMPARE(f.value(kDocument), QString::fromLatin1(f.delegate.codec->fromUnicode(typed).toBase64()));
}

void TestComboDelegate::valueLongerThanLineOpensWhole_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("inLines");
    QTest::newRow("as long as a line editor holds") << 32767 << false;
    QTest::newRow("one character longer") << 32768 << true;
    QTest::newRow("40,000 characters") << 40000 << true;
}

// A value of one line longer than a line editor holds opens in the text
// editor, whole: opened and left, it holds nothing typed and stays as it
// is; typed into, it is stored whole with what was typed.
void TestComboDelegate::valueLongerThanLineOpensWhole()
{
    QFETCH(int, length);
    QFETCH(bool, inLines);
    Fixture f;
    const QString value = QStringLiteral("Ошибка контроля реквизитов ЭПД. ").repeated(length / 32 + 1).left(length);
    f.setValue(kPlain, value);
    QWidget *editor = f.openInView(kPlain);
    QVERIFY(editor);
    const bool lines = qobject_cast<QPlainTextEdit *>(editor);
    QVERIFY(!f.delegate.holdsTyped());
    f.delegate.commitOpen();
    QCOMPARE(f.value(kPlain).size(), length);
    QCOMPARE(f.value(kPlain), value);
    QCOMPARE(lines, inLines);
    if (!inLines)
        return;

    auto *edit = qobject_cast<QPlainTextEdit *>(f.openInView(kPlain));
    QVERIFY(edit);
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, Qt::Key_1);
    QVERIFY(f.delegate.holdsTyped());
    f.delegate.commitOpen();
    QCOMPARE(f.value(kPlain), value + QLatin1Char('1'));
}

void TestComboDelegate::textTakenBackHoldsNothing_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("value");
    QTest::newRow("value of several lines") << kPlain << "Ошибка контроля.\r\nПроверьте счет получателя";
    QTest::newRow("value longer than a line")
        << kPlain << QStringLiteral("Ошибка контроля. ").repeated(2000);
    // Bytes that no text of the codec gives back.
    QTest::newRow("document") << kDocument << QString::fromLatin1(QByteArray("\x00\x01\xfe\xff\xc3", 5).toBase64());
}

// A character typed into a text editor and deleted with BackSpace leaves
// nothing typed: no question over it, and the value, a document's bytes
// too, stays as it was.
void TestComboDelegate::textTakenBackHoldsNothing()
{
    QFETCH(int, row);
    QFETCH(QString, value);
    Fixture f;
    f.delegate.codec = QTextCodec::codecForName("UTF-8");
    f.setValue(row, value);
    auto *edit = qobject_cast<QPlainTextEdit *>(f.openInView(row));
    QVERIFY(edit);
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, Qt::Key_1);
    QVERIFY(f.delegate.holdsTyped());
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(!f.delegate.holdsTyped());
    f.delegate.commitOpen();
    QCOMPARE(f.value(row), value);
}

void TestComboDelegate::attachment_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("sparseSize"); // a file of this size without data, when not 0
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("reason"); // in the box that says why nothing was taken

    const qint64 gib = 1024 * 1024 * 1024;
    QTest::newRow("cancelled") << "" << QByteArray() << qint64(0) << false << "";
    QTest::newRow("unreadable") << "missing.bin" << QByteArray() << qint64(0) << false << "файл не найден";
    QTest::newRow("read") << "report.bin" << QByteArray("\x89PNG\r\n\x1a\n\x00\x01", 10) << qint64(0) << true << "";
    QTest::newRow("empty file") << "empty.bin" << QByteArray() << qint64(0) << true << "";
    QTest::newRow("1 GiB") << "big.bin" << QByteArray() << gib << false
                           << "размер файла (1073741824 байт) больше допустимого (268435456 байт)";
    QTest::newRow("3 GiB") << "big.bin" << QByteArray() << 3 * gib << false
                           << "размер файла (3221225472 байт) больше допустимого (268435456 байт)";
}

// The picker opens as the user starts editing; the old attachment stays
// unless a file was read. A file too large for an attachment is refused
// before it is read.
void TestComboDelegate::attachment()
{
    QFETCH(QString, answer);
    QFETCH(QByteArray, content);
    QFETCH(qint64, sparseSize);
    QFETCH(bool, taken);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    if (answer != QLatin1String("missing.bin") && !answer.isEmpty()) {
        QFile file(dir.filePath(answer));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        if (sparseSize)
            QVERIFY(file.resize(sparseSize));
    }
    Fixture f;
    const QString old = QStringLiteral("T2xkIGF0dGFjaG1lbnQ=");
    f.setValue(kAttachment, old);
    CScriptedDialogs answers;
    if (!answer.isEmpty())
        answers.files.enqueue(dir.filePath(answer));
    f.view.edit(f.cell(kAttachment));
    QTRY_VERIFY(answers.files.isEmpty() && f.view.viewport()->findChildren<QLabel *>().isEmpty());
    QCOMPARE(f.value(kAttachment), taken ? QString::fromLatin1(content.toBase64()) : old);
    QCOMPARE(answers.messages.size(), reason.isEmpty() ? 0 : 1);
    if (!reason.isEmpty())
        QCOMPARE(answers.messages.first().text,
                 QStringLiteral("Не удалось прочитать файл %1:\n%2\nВложение не изменено.")
                     .arg(QDir::toNativeSeparators(dir.filePath(answer)), reason));
}

QTEST_MAIN(TestComboDelegate)
#include "tst_combodelegate.moc"
