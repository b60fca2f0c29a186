#pragma once

// The window that shows text: the print form of a message or packet
// (report mode), which the user reads, prints and previews, and the XML
// text of one (edit mode), which the user may change and save back into
// the table it came from.

#include "shell/editedrow.h"
#include "shell/unstoredwork.h"
#include "shell/workdata.h"
#include "ui_viewForm.h"

#include <QMainWindow>

#include <memory>

class CED;
class CNode;
class CUfebsReader;
class CWorkDataModel;
class FinderForm;
class QLabel;
class QPrinter;
class QTableView;

class ViewForm : public QMainWindow, public CTypedWork, private Ui::viewForm
{
    Q_OBJECT

public:
    explicit ViewForm(QWidget *parent = nullptr);
    ~ViewForm() override;

    // The print form of node, or a note that there is none.
    void report(CNode *node);
    // The XML text of document for editing; a save hands the document read
    // back to edChanged with table and row. table may be null.
    void showEd(QTableView *table, CNode *document, int row);
    void showText(const QString &text, const QString &name);

    // Whether the text may be replaced or the window closed: no XML typed
    // since the last save, or the user saved or dropped it when asked.
    // False keeps the window and the text.
    bool maybeSave();
    // XML typed since the last save counts as saved no more: it stays
    // shown, unmarked.
    void dropChanges();

    // XML typed since the last save, other than the text shown.
    bool holdsChanges() const override;
    // "тексте XML ЭС ED101".
    QString editedName() const override;
    QString saveQuestion() const override;
    QStringList typedParts() const override;
    CED *editedDocument() const override;
    // Saves the text back; the window stays open.
    bool saveChanges() override;
    void discardChanges() override;

signals:
    // ed is the document read back, owned by the receiver.
    void edChanged(QTableView *view, CNode *ed, int row);

public slots:
    void printSlot();
    void printPreviewSlot();
    // The print body: the text on printer (see CTextPrint); a box says
    // when the printer did not take every page.
    void printPreview(QPrinter *printer);
    void saveXmlSlot();
    void onCursorPositionChangedSlot();
    // The find dialog over the text.
    void findSlot();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void bringUp();
    // Why the document read back cannot take the edited one's place, or
    // an empty text.
    QString refusal(CNode *document) const;
    bool confirmed(const QString &question) const;
    // Tells the store how document, read from held, and the packet shown
    // write their messages, as far as the text shown tells: each written
    // anew, once a save, where it tells nothing (the packet changed since
    // it was shown, or the text is not the one written); nothing for a
    // message.
    CToldItems toldItems(CNode *document, const QString &held) const;
    bool passingOverConfirmed(const CUfebsReader &reader, CNode *document) const;
    // Reads the text back and hands it over; false, with the reason shown
    // or the user's no, when it is not. The text as shown is not read.
    bool saveXml();
    // Why held, the text without the lines the window cut, cannot be
    // read back, placed in the text as shown.
    QString readError(const QString &held, const QString &error) const;

    QLabel *nameLabel;
    QLabel *infoLabel;
    FinderForm *finder;
    CEditedRow edited;
    // The text of the document shown for editing, as it was shown; null
    // while none is.
    QString shownXml;
    // Whether shownXml is the program's text of the document, not the
    // clerk's that a save of this window put in place.
    bool shownWritten = false;
};
