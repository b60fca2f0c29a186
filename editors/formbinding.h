#pragma once

// Binding of form widgets to message fields. A bound widget carries the
// dynamic property "code" (the field id) and, unless it is a plain line
// edit, "type" (how the widget shows the value). One CFormBinding per form
// walks the form's children and moves every bound widget's value from or to
// a field, formats the amount fields, spells the amount in words and
// recomputes account keys.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QValidator>

#include <functional>
#include <initializer_list>

class QAction;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// How a bound widget shows its field.
enum WidgetType {
    TypeText = 0,     // QLineEdit, the text as it is
    TypeDate = 1,     // QLineEdit with the date mask, DD.MM.YYYY for YYYY-MM-DD
    TypePlain = 2,    // QPlainTextEdit
    TypeCode1 = 3,    // QComboBox, the first character of the item
    TypeCode2 = 4,    // QComboBox, the first two characters of the item
    TypePaytKind = 5, // QComboBox of payment-kind words
};

extern const QString kDateMask;
extern const QString kAccountMask;

void setWidgetCode(QWidget *widget, int code, int type = TypeText);

struct CBinding
{
    QWidget *widget;
    int code;
    int type;
};

// Whether the combo box shows one of its own items, rather than no item or
// a loaded value that none of them stands for.
bool showsListedItem(const QComboBox *combo);

// setWidgetCode for each row of a form's binding table.
void setWidgetCodes(std::initializer_list<CBinding> bindings);

// "1.25", "1.2", "125" (kopecks) to "125"; no leading zeros: "0.00" and
// "000" are "0". No amount stays empty.
QString amountToKopecks(QString text);
// "125" to "1.25", "0" to "0.00", no amount to none; "не сумма" for a text
// that is no amount ("12.50", "-5", 19 digits).
QString kopecksToAmount(const QString &text);

// Kopecks, as the amount fields show them while edited: digits only; the
// field's length limits their number. The words shown for no amount are
// replaced whole or not at all.
class CSumValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

class CFormBinding : public QObject
{
    Q_OBJECT

public:
    // The writable field of a code.
    using Fields = std::function<QString &(int code)>;
    // The bank code for the key of the payer's (true) or payee's account.
    using BicOf = std::function<QString(bool payer)>;

    explicit CFormBinding(QWidget *form);

    // Gives the field the amount validator, kopecks (at most 18 digits to
    // type) while it has the focus and roubles otherwise; a text pasted,
    // dropped or given at once goes in whole or not at all, an amount in
    // roubles as its kopecks.
    void addAmountField(QLineEdit *edit);
    // The amount field, named so in a refusal, takes no zero and, typed
    // into, no empty amount: at least a kopeck. One the form fills while it
    // is read-only names in the refusal what to enter instead (madeOf).
    void refuseZero(QLineEdit *edit, const QString &name, const QString &madeOf = QString());
    // Keeps words filled with the amount of sum in words.
    void spellAmount(QLineEdit *sum, QPlainTextEdit *words);
    // Puts both key actions into the context menus of the two account
    // fields.
    void setupKeyActions(QAction *ubr, QAction *ko, QLineEdit *payerAcc, QLineEdit *payeeAcc,
                         const BicOf &bic);

    // The widgets the form binds, in the order they are loaded and stored:
    // its own, never those of a window of its own inside it.
    QList<QWidget *> boundWidgets() const;
    // Every bound widget of the form from its field; amounts formatted,
    // none of their fields keeping the focus.
    void loadWidgets(const Fields &fields);
    // Every bound widget into its field. A widget the user left as it was
    // loaded gives back the loaded value exactly.
    void storeWidgets(const Fields &fields) const;
    // What storing the widget would write.
    QString storedValue(QWidget *widget) const;
    // The codes of the bound widgets that would write a value.
    QList<int> codesWithValues() const;
    // Whether storing would write a value other than the one loaded.
    bool changed() const;
    // The widget, as it shows now, stands for value as if loaded with it:
    // stored so while the user leaves it, and no change.
    void takeAsLoaded(QWidget *widget, const QString &value);
    // False, with a message under title and the focus on the field, when
    // a date field holds a partly typed date or one no calendar has.
    bool datesValid(const QString &title) const;
    // False, with a message under title and the focus on the field, when
    // an amount field that takes no zero would store a zero, or an empty
    // amount typed, other than the one loaded.
    bool amountsValid(const QString &title) const;

    // The amount field shows kopecks in roubles, whole.
    static void setAmount(QLineEdit *edit, const QString &kopecks);
    static void formatAmount(QObject *lineEdit);
    static void unformatAmount(QObject *lineEdit);
    static void loadWidget(QWidget *widget, const QString &value);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A date field changed to something that is neither empty nor a real
    // date, with what is wrong as a message taking the shown text; null
    // when there is none.
    QLineEdit *wrongDate(QString *problem) const;
    // The widget's value as the form shows it, before any comparison with
    // what was loaded.
    QString shownValue(QWidget *widget) const;
    bool isAmount(QWidget *widget) const;
    void updateKey(bool isUbr);
    template <class Visit>
    void walk(QObject *parent, const Visit &visit) const;

    // Notes a combo box whose item the user chooses, even the one shown,
    // and a line edit the user types into, even its shown text again.
    void watchEntry(QWidget *widget);
    void noteEntry(const QWidget *widget);

    struct Loaded
    {
        QString value;        // the field as it was
        QString shown;        // shownValue right after loading
        bool entered = false; // an item was chosen or a text typed since
    };

    QWidget *form;
    CSumValidator *validator;
    QList<const QWidget *> amountFields;
    // The amount fields that take no zero, with their names.
    struct PositiveAmount
    {
        QLineEdit *edit;
        QString name;
        QString madeOf;
    };
    QList<PositiveAmount> positiveAmounts;
    QHash<const QWidget *, Loaded> loaded;
    QList<const QWidget *> watched;
    QPointer<QLineEdit> payerAcc;
    QPointer<QLineEdit> payeeAcc;
    BicOf bicOf;
};
