#pragma once

// Urgent test payments of the BESP system to the participants of an ED374.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class CED;
class CED374;

// BIC -> correspondent account to use for a payee bank.
using CKsnpMap = QMap<QString, QString>;

// The path of "ksnp.txt": beside the script database of the settings.
QString ksnpPath();
// Largest "ksnp.txt", in bytes (1 MiB, some 30,000 pairs).
constexpr qint64 kMaxKsnpSize = 1024 * 1024;
// Reads the pairs of a text file in the system's code page into map: its
// words, apart by any white space, each told by its shape. A BIC of 9
// digits takes the account of 20 that is the next word, on its line or a
// later one; a later pair for a BIC replaces an earlier one. '#' and ';'
// start a comment to the end of the line. A BIC with no account next, an
// account with no BIC before it and any other word are passed over and
// named, with their line, in *skipped when given. A file that is missing
// or that its owner may not read leaves the map as it was. One that is not
// a regular file, or is larger than kMaxKsnpSize, is refused before it is
// read: false, with the reason in *error when given, and the map as it was.
bool readKsnp(CKsnpMap &map, const QString &path = ksnpPath(), QString *error = nullptr,
              QStringList *skipped = nullptr);

// One clone of the template payment per qualifying participant of the list
// (for a participant without a BIC, one per account of its ListAcc), with
// AccDocNo and Sum one above the previous payment's and the payee's bank and
// account taken from the participant. Empty tuList or typeList: no filter.
// The caller owns the payments. A template Sum that is neither empty (0)
// nor an amount makes none, and a payment whose Sum would pass 18 digits is
// not made, nor any after it; error then says why. No payment goes to a
// payee bank whose BIC (the participant's BIC, or its OCBIC when it has
// none) is not 9 digits, nor to an account other than 20 digits; the
// participant is named in *skipped when given.
QList<CED *> makeBespPayments(CED374 &participants, CED &epd, const QStringList &tuList,
                              const QStringList &typeList, const CKsnpMap &ksnp, QString *error,
                              QStringList *skipped = nullptr);
