#pragma once

// Long runs of Base64 digits in a text shown on lines of a fixed width, as
// base64Binary allows, and the breaks so added taken out again. A text
// view lays out a line of millions of characters whole on every repaint;
// short lines it lays out as they come into view.
//
// A run starts a line of its own and goes on over lines of the width. A
// break is taken for one the wrap added when the line before it or after
// it is exactly the width of Base64 digits, or is the line that ran up to a
// run or the rest of a run's last line, as wrap() made them. The wrap picks
// a width for which that holds of its own breaks and of no other break of
// the text, so a text given back untouched comes out as it went in. Digits
// replaced leave the lines as they were; a break typed between other lines
// stays, and so does one between two lines of a run both made narrower or
// wider by typing.

#include <QSet>
#include <QString>
#include <QStringView>
#include <QVector>

class CBase64Lines
{
public:
    // Runs of more digits than this are cut into lines.
    static const int kLongRun = 4096;

    // text with each long run on lines of its own; text as it is when it
    // has none, or when no width fits it.
    QString wrap(const QString &text);
    // text with the breaks taken out that stand where the last wrap() put
    // its own; text as it is when that wrap() cut nothing.
    QString unwrap(const QString &text) const;
    // The width of the lines; 0 when the last wrap() cut nothing.
    int width() const { return lineWidth; }

private:
    bool isWholeLine(QStringView line) const;
    bool tellsApart(const QString &shown, const QVector<int> &added) const;
    bool isAdded(QStringView before, QStringView after) const;
    // Notes the lines of shown next to the breaks wrap() added before each
    // run (at runStarts) and last in each run (at runLasts), except those
    // next to a break of the text's own too; added holds all of wrap()'s
    // breaks, in order.
    void noteRunEnds(const QString &shown, const QVector<int> &added, const QVector<int> &runStarts,
                     const QVector<int> &runLasts);

    int lineWidth = 0;
    // The lines that ran up to a run, and the rest of each run's last line.
    QSet<QString> beforeRuns;
    QSet<QString> afterRuns;
};
