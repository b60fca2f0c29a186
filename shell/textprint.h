#pragma once

// Plain text set on a printer's pages as the view window prints it: in the
// given font, shrunk so that the widest line fits the page, but not below a
// smallest readable size; a line still wider breaks at its last break
// opportunity that fits, and only a run without one that is wider than the
// page breaks inside itself. Margins of 2 cm, the page number below the body
// on the right, as QTextDocument::print has them. The lines are laid out
// and painted a part of some hundred pages at a time, on one painter: Qt's
// layout positions run out of range past some six hundred pages of a
// high-resolution printer, and a long line laid out whole costs time
// growing with the square of its length.

#include <QFont>
#include <QPointF>
#include <QStringList>

#include <memory>

class QPainter;
class QPrinter;
class QTextDocument;

class CTextPrint
{
public:
    CTextPrint(const QString &text, const QFont &font, QPrinter *printer);

    const QFont &font() const { return printFont; }
    // The width of the pages' body, inside the margins.
    qreal bodyWidth() const { return body; }
    // The printed lines: the text's lines, those wider than the page broken.
    const QStringList &lines() const { return printed; }
    // Paints the pages of the printer's range, every page when it has none;
    // false, with *error saying why, when the printer did not take them
    // all. A file printed to follows the rules of a saved file: one the
    // disk did not take whole is refused, and what it would replace stays.
    // A print to a printer is refused when its queue did not take the job
    // whole.
    bool print(QString *error) const;

private:
    struct Part;

    bool printToFile(const QString &file, QString *error) const;
    bool printToQueue(QString *error) const;

    bool printPages(const QString &name, QString *error) const;
    void chooseFont(const QStringList &lines);
    Part layOutPart(int first) const;
    void paintPage(QPainter *painter, QTextDocument *part, int index, int number) const;
    QString printerName() const;

    QPrinter *printer;
    QFont printFont;
    // The margins at the document's resolution, and at the printer's.
    QPoint margins;
    QPointF scaled;
    qreal body;
    QStringList printed;
    // Lines laid out at once.
    int partLines;
};
