#pragma once

// A text that comes into a date field at once, rather than typed key by
// key: pasted by the keys, by the field's menu or as the X11 selection with
// the middle button, dropped, or given by one key or an input method as
// several characters. Every such road is read one way, by pastedDay.

#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

// The date a text pasted into a date field gives, as "dd.MM.yyyy" (a year
// of two digits is one of this century; eight digits are read as ddMMyyyy,
// or as yyyyMMdd where only that reading gives a year from 1900 on); empty,
// with the words that refuse it in refusal, for a text in no form a clerk
// copies a date in, or one whose year is before 1900.
QString pastedDay(const QString &pasted, QString *refusal);

// Reads every text that comes into edit at once with pastedDay, and gives
// the date it reads as to take. A text that is no date gets a box, and the
// field stays as it was, a dropped one's source too, also in another
// program; an empty text does nothing. keys is the widget the field's keys and input method texts go
// to: edit, or the widget edit is the text of.
void readPastedDays(QLineEdit *edit, QWidget *keys, const std::function<void(const QString &date)> &take);
