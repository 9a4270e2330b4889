/*
 * Supplies the building blocks that forms are put together from: file prompts, buttons, input
 * fields, and checks on rights and prices. The prompts run modally and return an empty string on
 * cancel, so a caller tests the text and not a dialog result. One naming rule serves the save
 * prompt twice, inside its dialog before the replace question and again on the returned path, so
 * the file asked about is the file written. The field builders stack: price and amount fields
 * start from the plain number field and add format, sign and currency prefix, which the price
 * check later has to read around.
 */
#include "forms/listform_tools.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include "forms/applyformats.h"
#include "platform/ui/modal.h"
#include "platform/ui/periodpreset.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"

namespace forms {

bool SearchKeyValidator::isRefused(QChar c) {
    static const QString refused = QStringLiteral("!\"%&',=?[\\]^@");
    return refused.contains(c);
}

QValidator::State SearchKeyValidator::validate(QString& input, int& pos) const {
    Q_UNUSED(pos);
    // Answering Invalid makes the line edit drop the whole change, so pasting "a=b" leaves the
    // field as it was and does not insert "ab". Empty text passes, which lets a search be cleared.
    for (QChar c : input)
        if (isRefused(c)) return Invalid;
    return Acceptable;
}

// The edit is the validator's parent and deletes it with itself.
void RefuseSearchKeyChars(QLineEdit* edit) { edit->setValidator(new SearchKeyValidator(edit)); }

namespace {

// The name a file of `suffix` is written under: the name given, with the
// suffix added when it has another or none; a name ending in the older
// extension of the same kind of file ("name.xls" for a workbook, which is
// written in the newer format) takes the suffix in its place rather than
// becoming "name.xls.xlsx".
QString savedFileName(const QString& path, const QString& suffix) {
    // No suffix asked for means no rule to apply.
    if (suffix.isEmpty()) return path;
    const QString own = QFileInfo(path).suffix();
    // Case is ignored, so "list.XLSX" stays as typed.
    if (own.compare(suffix, Qt::CaseInsensitive) == 0) return path;
    // For "name.xls", chopping the 3 characters of the old extension leaves "name.", which becomes
    // "name.xlsx".
    if (suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0 &&
        own.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return path.chopped(own.size()) + suffix;
    // Any other ending counts as part of the name: "v1.2" has the suffix "2" and becomes
    // "v1.2.xlsx".
    return path + QLatin1Char('.') + suffix;
}

// The save dialog that accepts the name the file is written under and asks,
// through the system's boxes, before that file is replaced.
class SaveFileDialog : public QFileDialog {
public:
    SaveFileDialog(QWidget* parent, const QString& caption, const QString& filter, const QString& suffix)
        : QFileDialog(parent, caption, QString(), filter), m_suffix(suffix) {
        // The built-in overwrite question is off because accept() asks its own, about the name
        // after the suffix rule; otherwise the user could be asked twice.
        setOption(QFileDialog::DontConfirmOverwrite, true);
    }

protected:
    // Returning without the base call keeps the dialog open, so a refused replacement lets the
    // user pick another name. An empty name or a folder skips the naming and goes straight to the
    // base class.
    void accept() override {
        const QStringList files = selectedFiles();
        if (!files.isEmpty() && !files.first().trimmed().isEmpty() && !QFileInfo(files.first()).isDir()) {
            // The corrected name is put back in the dialog before the question, so that the box,
            // the question and the base accept() all work on the same file.
            const QString saved = savedFileName(files.first(), m_suffix);
            if (saved != files.first()) {
                // The dialog leaves the name box as typed while it has the focus.
                if (QWidget* typing = focusWidget()) typing->clearFocus();
                selectFile(saved);
            }
            if (QFileInfo::exists(saved) &&
                !ui::Ask(QStringLiteral("文件“") + QFileInfo(saved).fileName() + QStringLiteral("”已经存在，要替换它吗？")))
                return;
        }
        QFileDialog::accept();
    }

private:
    QString m_suffix;
};

}  // namespace

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter, const QString& suggestedName,
                        const QString& suffix) {
    SaveFileDialog dlg(parent, caption, filter, suffix);
    dlg.setObjectName(QStringLiteral("SaveDialog1"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // accept() above relies on the dialog's own widgets, such as the name box holding the focus,
    // so Qt's dialog is used in place of the platform's.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setDefaultSuffix(suffix);
    if (!suggestedName.isEmpty()) dlg.selectFile(suggestedName);
    if (ui::showModal(&dlg) != QDialog::Accepted) return QString();
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty() || files.first().trimmed().isEmpty()) return QString();
    // The default suffix only helps names without one, so the rule is applied here too. A name
    // already corrected in accept() comes back unchanged.
    return savedFileName(files.first(), suffix);
}

namespace {

// Shared by the folder and file prompts, which differ only in `mode` and the filter.
QString askExisting(QWidget* parent, const QString& caption, const QString& filter, const QString& start,
                    QFileDialog::FileMode mode) {
    QFileDialog dlg(parent, caption, start, filter);
    dlg.setObjectName(QStringLiteral("OpenDialog1"));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(mode);
    if (mode == QFileDialog::Directory) dlg.setOption(QFileDialog::ShowDirsOnly, true);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    if (ui::showModal(&dlg) != QDialog::Accepted) return QString();
    const QStringList files = dlg.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

}  // namespace

QString AskFolder(QWidget* parent, const QString& caption, const QString& start) {
    return askExisting(parent, caption, QString(), start, QFileDialog::Directory);
}

QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter, const QString& start) {
    return askExisting(parent, caption, filter, start, QFileDialog::ExistingFile);
}

QPushButton* MakeButton(QWidget* parent, const QString& objectName, const QString& caption, int minWidth) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setMinimumWidth(minWidth);
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter would then
    // click one.
    b->setAutoDefault(false);
    return b;
}

void AddDialogButtons(QDialog* dialog, QBoxLayout* into, QPushButton*& confirm, const QString& confirmName,
                      const QString& confirmCaption, QPushButton*& exit, const QString& exitName,
                      const QString& exitCaption) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    confirm = MakeButton(dialog, confirmName, confirmCaption, 96);
    exit = MakeButton(dialog, exitName, exitCaption, 96);
    row->addWidget(confirm);
    row->addWidget(exit);
    into->addLayout(row);
    // reject() is virtual, so a dialog that overrides it also gets its own handling from this
    // button.
    QObject::connect(exit, &QPushButton::clicked, dialog, &QDialog::reject);
}

QLineEdit* MakeLineEdit(QWidget* parent, const QString& objectName, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setMaxLength(maxLength);
    return e;
}

QDateEdit* MakeOptionalDateEdit(QWidget* parent, const QString& objectName) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(objectName);
    ui::SetupDateEdit(d);
    d->setMinimumDate(QDate(1900, 1, 1));
    // Shown in place of the date while the field is at its minimum. It is a space because an empty
    // special text would switch the feature off.
    d->setSpecialValueText(QStringLiteral(" "));
    // Reads the minimum set above, so it has to come after it; the field then starts blank.
    d->setDate(d->minimumDate());
    return d;
}

QLabel* MakeNote(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: #1f4e9a;"));
    return l;
}

QDoubleSpinBox* MakeNumberEdit(QWidget* parent, const QString& objectName, int decimals, double maximum) {
    auto* e = new QDoubleSpinBox(parent);
    e->setObjectName(objectName);
    e->setDecimals(decimals);
    e->setRange(0, maximum);
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

QDoubleSpinBox* MakePriceEdit(QWidget* parent, const QString& objectName) {
    QDoubleSpinBox* e = MakeNumberEdit(parent, objectName, 2, 99999999.99);
    ApplyPriceFormatToEdit(e);
    // The symbol is read once, as the field is built; a later change of it does not reach existing
    // fields.
    e->setPrefix(cs_hbfh.isEmpty() ? QString() : cs_hbfh);
    return e;
}

QDoubleSpinBox* MakeAmountEdit(QWidget* parent, const QString& objectName) {
    QDoubleSpinBox* e = MakeNumberEdit(parent, objectName, 2, 9999999999.99);
    // The number field starts at 0, so the lower bound is opened here to mirror the maximum.
    e->setMinimum(-9999999999.99);
    ApplyPriceFormatToEdit(e);
    e->setPrefix(cs_hbfh.isEmpty() ? QString() : cs_hbfh);
    return e;
}

QString CaptionOf(const QWidget* field) {
    if (!field || !field->parentWidget()) return {};
    const QString colon = QStringLiteral("：");
    // Searches the labels at every depth under the field's parent. A buddy label without a colon
    // is passed over and the search goes on.
    for (const QLabel* l : field->parentWidget()->findChildren<QLabel*>()) {
        if (l->buddy() != field) continue;
        QString t = l->text().trimmed();
        if (!t.endsWith(colon) && !t.endsWith(QLatin1Char(':'))) continue;
        // Either colon, full-width or ASCII, is one character. Spaces used to pad a caption go
        // too, so "单 价：" gives "单价".
        t.chop(1);
        t.remove(QLatin1Char(' '));
        return t;
    }
    return {};
}

// Takes the maximum as it stands now, so call it once the range is final; a field from
// MakePriceEdit then reaches down to -99999999.99.
void TakeMinusSign(QDoubleSpinBox* e) { e->setMinimum(-e->maximum()); }

bool CheckPricesNotNegative(const QList<QDoubleSpinBox*>& fields) {
    for (QDoubleSpinBox* e : fields) {
        // cleanText() leaves out the currency prefix, without which the test for a leading minus
        // would miss "-5" behind a symbol.
        const QString typed = e->cleanText().trimmed();
        QString why;
        // The typed text is tested as well as the value, so a lone "-" or "-0" is refused as
        // negative too.
        if (typed.startsWith(QLatin1Char('-')) || e->value() < 0)
            why = QStringLiteral("不能为负数！");
        else if (!e->hasAcceptableInput())
            why = QStringLiteral("必须是数字！");
        if (why.isEmpty()) continue;
        ui::Info(CaptionOf(e) + why);
        e->setFocus();
        // With the text selected, the next key typed replaces the refused price.
        e->selectAll();
        return false;
    }
    return true;
}

void ShowNoRight(const QString& what) { ui::Info(QStringLiteral("您没有权限进行") + what); }

void ShowFormRefusal(const QString& what) {
    ui::MessageBox(QStringLiteral("您没有权限进行") + what + QStringLiteral("\n\n或者没有可用的仓库。"), ui::kTitleSystem,
                   ui::MB_OK | ui::MB_ICONINFORMATION);
}

int OpenFormWithRight(const QString& key, const QString& module, std::initializer_list<int> rights, const QString& refusal,
                      const std::function<void(QDialog*)>& prepare, const FormArgs& args) {
    bool allowed = false;
    // One granted position is enough, and no further ones are asked for after it. An empty
    // `rights` leaves the form refused.
    for (int pos : rights) allowed = allowed || HasPermission(module, pos);
    if (!allowed) {
        ShowFormRefusal(refusal);
        return -1;
    }
    return OpenForm(key, {}, prepare, args);
}

}  // namespace forms
