/*
 * Lets an operator read and edit one shared note kept in the lowest-id row of jxc_bqjl. Showing
 * the window loads the row through FormActivate, and closing it passes through done() to
 * FormClose, which writes the text back. Two pieces of state link the ends: m_rowId says which row
 * was read, and the document's modified flag decides whether anything is written. In between, the
 * format tools each build a character format holding one property and hand it to mergeFormat.
 */
#include "shell/office/bqjl.h"

#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "forms/formregistry.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

TF_Bqjl* F_Bqjl = nullptr;

REGISTER_FORM(TF_Bqjl, F_Bqjl);

namespace {

const QString kEmptyNote = QStringLiteral("无内容");

// The outline is drawn at 15 by 11 on a 16 by 12 picture because a one-pixel pen reaches one pixel
// past the given width and height; 16 by 12 would lose the right and bottom edges.
QIcon swatch(const QColor& c) {
    QPixmap p(16, 12);
    p.fill(c);
    QPainter painter(&p);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, 15, 11);
    return QIcon(p);
}

}  // namespace

TF_Bqjl::TF_Bqjl(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Bqjl"));
    setWindowTitle(QStringLiteral("便签记录"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(8);

    auto* tools = new QHBoxLayout;
    tools->setSpacing(6);
    auto tool = [this, tools](const char* name, const QString& text, const QString& tip, void (TF_Bqjl::*handler)()) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setMinimumWidth(30);
        connect(b, &QToolButton::clicked, this, handler);
        tools->addWidget(b);
        return b;
    };
    btnTime = tool("btnTime", QStringLiteral("时间"), QStringLiteral("插入当前时间"), &TF_Bqjl::btnTimeClick);
    btnBold = tool("btnBold", QStringLiteral("B"), QStringLiteral("粗体"), &TF_Bqjl::btnBoldClick);
    btnItalic = tool("btnItalic", QStringLiteral("I"), QStringLiteral("斜体"), &TF_Bqjl::btnItalicClick);
    btnUnderline = tool("btnUnderline", QStringLiteral("U"), QStringLiteral("下划线"), &TF_Bqjl::btnUnderlineClick);
    // The font is taken afresh from each button, so bold does not carry over to the italic button
    // or italic to the underlined one.
    QFont f = btnBold->font();
    f.setBold(true);
    btnBold->setFont(f);
    f = btnItalic->font();
    f.setItalic(true);
    btnItalic->setFont(f);
    f = btnUnderline->font();
    f.setUnderline(true);
    btnUnderline->setFont(f);
    tools->addSpacing(8);
    tools->addWidget(new QLabel(QStringLiteral("字体"), this));
    cbFont = new QFontComboBox(this);
    cbFont->setObjectName(QStringLiteral("cbFont"));
    cbFont->setMaximumWidth(180);
    tools->addWidget(cbFont);
    tools->addWidget(new QLabel(QStringLiteral("大小"), this));
    // The sizes a writer picks from: a list, so no typed text becomes a
    // size other than the one shown.
    seSize = new QComboBox(this);
    seSize->setObjectName(QStringLiteral("seSize"));
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36}) seSize->addItem(QString::number(size), size);
    tools->addWidget(seSize);
    cbColor = new QComboBox(this);
    cbColor->setObjectName(QStringLiteral("cbColor"));
    cbColor->setToolTip(QStringLiteral("文字颜色"));
    // Black must stay first: FormActivate resets the box to index 0 and gives an empty note black
    // text.
    const QVector<std::pair<QString, QColor>> colours = {
        {QStringLiteral("黑色"), Qt::black},         {QStringLiteral("红色"), Qt::red},
        {QStringLiteral("深红"), QColor(128, 0, 0)}, {QStringLiteral("绿色"), QColor(0, 128, 0)},
        {QStringLiteral("蓝色"), Qt::blue},          {QStringLiteral("深蓝"), QColor(0, 0, 128)},
        {QStringLiteral("紫色"), QColor(128, 0, 128)}, {QStringLiteral("橙色"), QColor(255, 128, 0)},
        {QStringLiteral("灰色"), Qt::gray}};
    for (const auto& [name, c] : colours) cbColor->addItem(swatch(c), name, c);
    tools->addWidget(cbColor);
    tools->addStretch();
    lay->addLayout(tools);

    bqNote = new QTextEdit(this);
    bqNote->setObjectName(QStringLiteral("bqNote"));
    bqNote->setAcceptRichText(true);
    bqNote->setTabChangesFocus(false);
    lay->addWidget(bqNote, 1);

    auto* find = new QHBoxLayout;
    find->addWidget(new QLabel(QStringLiteral("请输入要查找的文字信息："), this));
    tFind = new QLineEdit(this);
    tFind->setObjectName(QStringLiteral("tFind"));
    find->addWidget(tFind, 1);
    btnFind = new QPushButton(QStringLiteral("查找(F5)"), this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    // A push button in a dialog is auto-default and could take the Enter key; here Enter is left
    // to the dialog's own handling.
    btnFind->setAutoDefault(false);
    connect(btnFind, &QPushButton::clicked, this, &TF_Bqjl::btnFindClick);
    find->addWidget(btnFind);
    lay->addLayout(find);

    // The boxes are connected only now because filling seSize already moves its index from -1 to
    // 0, and the handler needs bqNote to exist.
    connect(cbFont, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        QTextCharFormat fmt;
        fmt.setFontFamilies({font.family()});
        mergeFormat(fmt);
    });
    connect(seSize, &QComboBox::currentIndexChanged, this, [this](int i) {
        QTextCharFormat fmt;
        fmt.setFontPointSize(seSize->itemData(i).toInt());
        mergeFormat(fmt);
    });
    // activated also fires when the entry already shown is picked again, so the same colour can be
    // given to one selection after another.
    connect(cbColor, &QComboBox::activated, this, [this](int i) {
        QTextCharFormat fmt;
        fmt.setForeground(cbColor->itemData(i).value<QColor>());
        mergeFormat(fmt);
    });
    resize(760, 520);
}

void TF_Bqjl::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // A spontaneous show comes from the window system, for instance after minimising. Loading
    // again then would throw away unsaved typing.
    if (!e->spontaneous()) FormActivate();
}

void TF_Bqjl::done(int r) {
    // Saving comes before the base class closes the dialog; accept and reject in QDialog both end
    // in done().
    FormClose();
    ui::BaseDialog::done(r);
}

QString TF_Bqjl::storedNote(const QTextDocument* doc) { return doc->toHtml(); }

void TF_Bqjl::loadNote(QTextDocument* doc, const QString& stored) {
    // Plain text must not go through setHtml, which would fold its line breaks into spaces.
    if (Qt::mightBeRichText(stored))
        doc->setHtml(stored);
    else
        doc->setPlainText(stored);
}

void TF_Bqjl::FormActivate() {
    const db::ResultSet rs = MainDb()->select(QStringLiteral("select id, bq_txt from jxc_bqjl order by id limit 1"), {});
    m_rowId = rs.rows.isEmpty() ? 0 : rs.rows[0].value(0).toLongLong();
    // Set the tools first: they apply to what is selected, and nothing is yet.
    {
        // Without the blockers, resetting the size and font would run their handlers, which merge
        // formats into the note and move the focus.
        const QSignalBlocker b1(seSize), b2(cbFont), b3(cbColor);
        seSize->setCurrentText(QStringLiteral("12"));
        const QString song = QStringLiteral("宋体");
        if (QFontDatabase::families().contains(song)) cbFont->setCurrentFont(QFont(song));
        cbColor->setCurrentIndex(0);
    }
    loadNote(bqNote->document(), rs.rows.isEmpty() ? QString() : rs.rows[0].value(1).toString());
    // Cleared after loading, so that FormClose writes only what the operator changes from here on.
    bqNote->document()->setModified(false);
    QTextCharFormat base;
    base.setFontPointSize(seSize->currentData().toInt());
    base.setForeground(QColor(Qt::black));
    // Only an empty note gets the base format; a loaded one keeps the formats stored with it.
    if (bqNote->document()->isEmpty()) bqNote->setCurrentCharFormat(base);
    tFind->clear();
    bqNote->setFocus();
}

void TF_Bqjl::mergeFormat(const QTextCharFormat& f) {
    // Merging changes just the properties set in f, so making text red keeps its size and weight.
    // With no selection it applies to what is typed next.
    bqNote->mergeCurrentCharFormat(f);
    bqNote->setFocus();
}

void TF_Bqjl::btnTimeClick() {
    bqNote->textCursor().insertText(os::Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    bqNote->setFocus();
}

void TF_Bqjl::btnBoldClick() {
    QTextCharFormat f;
    // The weight at the cursor decides for the whole selection: 700 turns to normal, while 600 is
    // below Bold and becomes 700.
    f.setFontWeight(bqNote->currentCharFormat().fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    mergeFormat(f);
}

void TF_Bqjl::btnItalicClick() {
    QTextCharFormat f;
    f.setFontItalic(!bqNote->currentCharFormat().fontItalic());
    mergeFormat(f);
}

void TF_Bqjl::btnUnderlineClick() {
    QTextCharFormat f;
    f.setFontUnderline(!bqNote->currentCharFormat().fontUnderline());
    mergeFormat(f);
}

void TF_Bqjl::btnFindClick() {
    const QString what = tFind->text().trimmed();
    if (what.isEmpty()) return;
    // Each paragraph break counts as one character both in the plain text and in document
    // positions, so the index serves as a cursor position. In "ab", break, "cd", looking for "CD"
    // gives 3, and "c" is selected.
    const int at = bqNote->document()->toPlainText().indexOf(what, 0, Qt::CaseInsensitive);
    if (at < 0) return;
    QTextCursor c(bqNote->document());
    c.setPosition(at);
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    bqNote->setTextCursor(c);
    bqNote->setFocus();
}

void TF_Bqjl::FormClose() {
    QTextDocument* doc = bqNote->document();
    if (!doc->isModified()) return;
    // The replacement must precede storedNote, so that the placeholder is what gets stored.
    if (doc->toPlainText().trimmed().isEmpty()) doc->setPlainText(kEmptyNote);
    const QString stored = storedNote(doc);
    db::Transaction t(MainDb());
    // The row may have been made, or removed, by another operator since this one opened.
    if (m_rowId == 0)
        m_rowId = ExecScalar(QStringLiteral("select id from jxc_bqjl order by id limit 1")).toLongLong();
    // With no row the update is skipped. If row 5 was read but has since been deleted, the update
    // touches 0 rows and the note is inserted as a new row.
    if (m_rowId == 0 ||
        MainDb()->exec(QStringLiteral("update jxc_bqjl set bq_txt = ? where id = ?"), {stored, m_rowId}) == 0) {
        MainDb()->exec(QStringLiteral("insert into jxc_bqjl (bq_txt) values (?)"), {stored});
        m_rowId = MainDb()->lastInsertId().toLongLong();
    }
    t.commit();
    // Reset only after the commit: if an exception leaves earlier, the note still counts as
    // changed, and a later close tries again.
    doc->setModified(false);
}

#include "moc_bqjl.cpp"
