/*
 * Turns report templates from JSON text into the in-memory Template and back, and reshapes a
 * template in memory. Reading runs from load through fromJson, which checks the document and
 * builds page, font, variables and bands, to objectFrom for each object; save goes the other way
 * through toJson and objectTo. The writers leave out many values that equal the readers'
 * fallbacks, so both sides must agree on those defaults. Failures to read, parse or save are
 * thrown as Error with a message naming the source. The remaining methods build a starter
 * template, rescale it to another roll width, drop lines whose variables are empty, and look up
 * bands.
 */
#include "platform/report/template.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace report {

namespace {

// In the order of BandType: bandTypeName indexes this table with the enum value and
// bandTypeFromName casts the index back. The names are also what template files contain.
const char* const kBandNames[] = {"ReportTitle", "PageHeader", "Header", "MasterData",
                                  "Footer", "ReportSummary", "PageFooter"};
// In the order of ObjectType, for the same reason.
const char* const kObjectNames[] = {"text", "line", "rect", "picture", "barcode"};
// toJson writes this tag and fromJson demands it, so changing it makes existing template files
// unreadable.
const QString kFormatTag = QStringLiteral("stockara-report");

// Both values go into one arg() call, so a "%1" or "%2" inside a path or reason is not taken for a
// placeholder.
QString damaged(const QString& source, const QString& why) {
    return QStringLiteral("报表模板文件已损坏：%1\n%2").arg(source, why);
}

// Accepts a JSON number or a string holding one, so 12.5 and "12.5" read alike. A missing key,
// another type or unreadable text gives def.
double num(const QJsonObject& o, const char* key, double def) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        double d = v.toString().toDouble(&ok);
        if (ok) return d;
    }
    return def;
}

// Accepts numbers too: 20 becomes "20" without decimals, 2.5 becomes "2.5". A key present with an
// empty string returns that empty string, not def.
QString str(const QJsonObject& o, const char* key, const QString& def = {}) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString()) return v.toString();
    if (v.isDouble()) {
        double d = v.toDouble();
        return d == qint64(d) ? QString::number(qint64(d)) : QString::number(d);
    }
    return def;
}

// Once the key holds a string, def no longer counts: "true" and "1" are true and any other text,
// "True" included, is false.
bool flag(const QJsonObject& o, const char* key, bool def) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isBool()) return v.toBool();
    if (v.isDouble()) return v.toDouble() != 0;
    if (v.isString()) return v.toString() == QLatin1String("true") || v.toString() == QLatin1String("1");
    return def;
}

// Overlays the keys present in v on def; a value that is not an object leaves def unchanged.
FontSpec fontFrom(const QJsonValue& v, const FontSpec& def) {
    FontSpec f = def;
    if (!v.isObject()) return f;
    const QJsonObject o = v.toObject();
    f.family = str(o, "family", def.family);
    f.size = num(o, "size", def.size);
    f.bold = flag(o, "bold", def.bold);
    f.italic = flag(o, "italic", def.italic);
    f.underline = flag(o, "underline", def.underline);
    return f;
}

// With full, family and size are written whatever they hold, as for the template's base font.
// Otherwise an unset family or size is left out, so it is still unset after reading back.
QJsonObject fontTo(const FontSpec& f, bool full) {
    QJsonObject o;
    if (full || !f.family.isEmpty()) o.insert(QStringLiteral("family"), f.family);
    if (full || f.size > 0) o.insert(QStringLiteral("size"), f.size);
    if (f.bold) o.insert(QStringLiteral("bold"), true);
    if (f.italic) o.insert(QStringLiteral("italic"), true);
    if (f.underline) o.insert(QStringLiteral("underline"), true);
    return o;
}

// Starts from a default Object, and keys missing from o mostly keep its values. A missing type
// means text, an unknown one throws; where tells the user which band and object is meant.
Object objectFrom(const QJsonObject& o, const QString& source, const QString& where) {
    Object ob;
    const QString type = str(o, "type", QStringLiteral("text"));
    if (!objectTypeFromName(type, &ob.type))
        throw Error(damaged(source, QStringLiteral("%1：未知的对象类型“%2”").arg(where, type)));
    ob.name = str(o, "name");
    ob.x = num(o, "x", 0);
    ob.y = num(o, "y", 0);
    ob.w = num(o, "w", ob.w);
    ob.h = num(o, "h", ob.h);
    ob.text = str(o, "text");
    // A picture's path may also stand under "file"; objectTo writes it back as "text".
    if (ob.type == ObjectType::Picture && ob.text.isEmpty()) ob.text = str(o, "file");
    ob.format = str(o, "format");
    ob.hAlign = str(o, "align", ob.hAlign);
    ob.vAlign = str(o, "valign", ob.vAlign);
    // Based on an empty FontSpec and not on the template's font, so the object holds only its own
    // settings and saving does not copy the base font into it.
    ob.font = fontFrom(o.value(QStringLiteral("font")), FontSpec{});
    ob.frame = str(o, "frame");
    if (ob.frame == QLatin1String("all")) ob.frame = QStringLiteral("ltrb");
    ob.frameWidth = num(o, "frameWidth", ob.frameWidth);
    ob.wrap = flag(o, "wrap", false);
    ob.keepWords = flag(o, "keepWords", false);
    ob.color = str(o, "color", ob.color);
    ob.fill = str(o, "fill");
    ob.symbology = str(o, "symbology", ob.symbology);
    ob.showText = flag(o, "showText", true);
    ob.keepAspect = flag(o, "keepAspect", true);
    return ob;
}

// The inverse of objectFrom. Values equal to a default Object are mostly left out and come back
// from the same defaults on reading, so changing a default in Object also changes how saved files
// without that key are read.
QJsonObject objectTo(const Object& ob) {
    const Object d;
    QJsonObject o;
    o.insert(QStringLiteral("type"), objectTypeName(ob.type));
    if (!ob.name.isEmpty()) o.insert(QStringLiteral("name"), ob.name);
    o.insert(QStringLiteral("x"), ob.x);
    o.insert(QStringLiteral("y"), ob.y);
    o.insert(QStringLiteral("w"), ob.w);
    o.insert(QStringLiteral("h"), ob.h);
    if (!ob.text.isEmpty()) o.insert(QStringLiteral("text"), ob.text);
    if (!ob.format.isEmpty()) o.insert(QStringLiteral("format"), ob.format);
    // Alignment, font and wrapping are saved for these two types only; on a line, rect or picture
    // such settings are dropped.
    if (ob.type == ObjectType::Text || ob.type == ObjectType::Barcode) {
        if (ob.hAlign != d.hAlign) o.insert(QStringLiteral("align"), ob.hAlign);
        if (ob.vAlign != d.vAlign) o.insert(QStringLiteral("valign"), ob.vAlign);
        QJsonObject f = fontTo(ob.font, false);
        if (!f.isEmpty()) o.insert(QStringLiteral("font"), f);
        if (ob.wrap) o.insert(QStringLiteral("wrap"), true);
        if (ob.keepWords) o.insert(QStringLiteral("keepWords"), true);
    }
    if (!ob.frame.isEmpty()) o.insert(QStringLiteral("frame"), ob.frame);
    if (ob.frameWidth != d.frameWidth) o.insert(QStringLiteral("frameWidth"), ob.frameWidth);
    if (ob.color != d.color) o.insert(QStringLiteral("color"), ob.color);
    if (!ob.fill.isEmpty()) o.insert(QStringLiteral("fill"), ob.fill);
    if (ob.type == ObjectType::Barcode) {
        o.insert(QStringLiteral("symbology"), ob.symbology);
        if (!ob.showText) o.insert(QStringLiteral("showText"), false);
    }
    if (ob.type == ObjectType::Picture && !ob.keepAspect) o.insert(QStringLiteral("keepAspect"), false);
    return o;
}

}  // namespace

QString bandTypeName(BandType t) { return QLatin1String(kBandNames[int(t)]); }

// Ignores case. On false, *out is left untouched.
bool bandTypeFromName(const QString& name, BandType* out) {
    // The bound must match the length of kBandNames.
    for (int i = 0; i < 7; ++i)
        if (name.compare(QLatin1String(kBandNames[i]), Qt::CaseInsensitive) == 0) {
            *out = BandType(i);
            return true;
        }
    return false;
}

QString objectTypeName(ObjectType t) { return QLatin1String(kObjectNames[int(t)]); }

bool objectTypeFromName(const QString& name, ObjectType* out) {
    for (int i = 0; i < 5; ++i)
        if (name.compare(QLatin1String(kObjectNames[i]), Qt::CaseInsensitive) == 0) {
            *out = ObjectType(i);
            return true;
        }
    // "frame" is accepted as another name for a rect; objectTypeName gives "rect" back, so a saved
    // file uses that.
    if (name.compare(QLatin1String("frame"), Qt::CaseInsensitive) == 0) {
        *out = ObjectType::Rect;
        return true;
    }
    return false;
}

// Stops with an Error at the first structural problem, while missing optional keys take defaults.
// source is used for messages only.
Template Template::fromJson(const QByteArray& text, const QString& source) {
    if (text.trimmed().isEmpty()) throw Error(QStringLiteral("报表模板文件为空：%1").arg(source));
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &pe);
    if (pe.error != QJsonParseError::NoError) {
        int line = 1 + text.left(pe.offset).count('\n');
        throw Error(damaged(source, QStringLiteral("第 %1 行：%2").arg(line).arg(pe.errorString())));
    }
    if (!doc.isObject()) throw Error(damaged(source, QStringLiteral("不是报表模板")));
    const QJsonObject root = doc.object();
    if (str(root, "format") != kFormatTag) throw Error(damaged(source, QStringLiteral("不是报表模板")));

    Template t;
    t.title = str(root, "title");
    // A missing "page" yields an empty object, so the page defaults stand.
    const QJsonObject pg = root.value(QStringLiteral("page")).toObject();
    t.page.width = num(pg, "width", t.page.width);
    t.page.height = num(pg, "height", t.page.height);
    t.page.landscape = str(pg, "orientation").compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0;
    const QJsonArray m = pg.value(QStringLiteral("margins")).toArray();
    // The order is left, top, right, bottom. With any other number of entries the default margins
    // stay; an entry that is not a number counts as 0.
    if (m.size() == 4) {
        t.page.left = m[0].toDouble();
        t.page.top = m[1].toDouble();
        t.page.right = m[2].toDouble();
        t.page.bottom = m[3].toDouble();
    }
    // A height of 0 is allowed, a width of 0 is not. The side margins must leave some content
    // width: 40 and 40 on a width of 80 is refused.
    if (t.page.width <= 0 || t.page.height < 0 || t.page.left + t.page.right >= t.page.width)
        throw Error(damaged(source, QStringLiteral("纸张尺寸不正确")));
    t.font = fontFrom(root.value(QStringLiteral("font")), t.font);
    // The base font always ends up with a family and a size above zero, even if the file blanks
    // them.
    if (t.font.family.isEmpty()) t.font.family = kDefaultFontFamily;
    if (t.font.size <= 0) t.font.size = 9;

    // Variables: an array of {name, value} keeps the declared order.
    const QJsonValue vars = root.value(QStringLiteral("variables"));
    if (vars.isArray()) {
        for (const QJsonValue& v : vars.toArray()) {
            const QJsonObject vo = v.toObject();
            const QString name = str(vo, "name").trimmed();
            if (!name.isEmpty()) t.variables.append({name, str(vo, "value")});
        }
    } else if (vars.isObject()) {
        // The shorter {name: value} form. QJsonObject keeps its keys sorted, so the order in the
        // file is lost here, and a value that is not a string becomes empty.
        const QJsonObject vo = vars.toObject();
        for (auto it = vo.begin(); it != vo.end(); ++it)
            t.variables.append({it.key(), it.value().isString() ? it.value().toString() : QString()});
    }

    const QJsonValue bandsV = root.value(QStringLiteral("bands"));
    if (!bandsV.isArray()) throw Error(damaged(source, QStringLiteral("缺少 bands")));
    // Counts from 1, for the error messages and for default band names.
    int bi = 0;
    for (const QJsonValue& bv : bandsV.toArray()) {
        ++bi;
        if (!bv.isObject()) throw Error(damaged(source, QStringLiteral("第 %1 个栏目不正确").arg(bi)));
        const QJsonObject bo = bv.toObject();
        Band b;
        const QString type = str(bo, "type");
        if (!bandTypeFromName(type, &b.type))
            throw Error(damaged(source, QStringLiteral("第 %1 个栏目：未知的栏目类型“%2”").arg(bi).arg(type)));
        // An unnamed band is called after its type and position: a MasterData band in third place
        // becomes "MasterData3".
        b.name = str(bo, "name", bandTypeName(b.type) + QString::number(bi));
        b.height = num(bo, "height", b.height);
        if (b.height < 0) throw Error(damaged(source, QStringLiteral("栏目 %1 的高度不正确").arg(b.name)));
        b.dataset = str(bo, "dataset");
        if (b.type == BandType::MasterData && b.dataset.isEmpty()) b.dataset = QStringLiteral("frxDBDataset1");
        // Kept as text; a JSON number 20 arrives as "20".
        b.rowsPerPage = str(bo, "rowsPerPage");
        b.fillPage = flag(bo, "fillPage", false);
        b.stretch = flag(bo, "stretch", false);
        b.reprint = flag(bo, "reprint", true);
        b.printOnFirstPage = flag(bo, "printOnFirstPage", true);
        int oi = 0;
        for (const QJsonValue& ov : bo.value(QStringLiteral("objects")).toArray()) {
            ++oi;
            if (!ov.isObject())
                throw Error(damaged(source, QStringLiteral("栏目 %1 的第 %2 个对象不正确").arg(b.name).arg(oi)));
            b.objects.append(objectFrom(ov.toObject(), source,
                                        QStringLiteral("栏目 %1 的第 %2 个对象").arg(b.name).arg(oi)));
        }
        t.bands.append(b);
    }
    return t;
}

// The inverse of fromJson: optional band keys are written only where they differ from what
// fromJson assumes when they are missing.
QByteArray Template::toJson() const {
    QJsonObject root;
    root.insert(QStringLiteral("format"), kFormatTag);
    root.insert(QStringLiteral("version"), 1);
    if (!title.isEmpty()) root.insert(QStringLiteral("title"), title);
    QJsonObject pg;
    pg.insert(QStringLiteral("width"), page.width);
    pg.insert(QStringLiteral("height"), page.height);
    pg.insert(QStringLiteral("orientation"), page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    pg.insert(QStringLiteral("margins"), QJsonArray{page.left, page.top, page.right, page.bottom});
    root.insert(QStringLiteral("page"), pg);
    root.insert(QStringLiteral("font"), fontTo(font, true));
    QJsonArray vars;
    for (const auto& v : variables) vars.append(QJsonObject{{QStringLiteral("name"), v.first}, {QStringLiteral("value"), v.second}});
    root.insert(QStringLiteral("variables"), vars);
    QJsonArray bandsA;
    for (const Band& b : bands) {
        QJsonObject bo;
        bo.insert(QStringLiteral("type"), bandTypeName(b.type));
        bo.insert(QStringLiteral("name"), b.name);
        bo.insert(QStringLiteral("height"), b.height);
        // These three keys are saved for MasterData bands only; on other band types their values
        // are not written.
        if (b.type == BandType::MasterData) {
            bo.insert(QStringLiteral("dataset"), b.dataset);
            if (!b.rowsPerPage.isEmpty()) bo.insert(QStringLiteral("rowsPerPage"), b.rowsPerPage);
            if (b.fillPage) bo.insert(QStringLiteral("fillPage"), true);
        }
        if (b.stretch) bo.insert(QStringLiteral("stretch"), true);
        // Both flags read as true when missing, so only false needs writing.
        if (!b.reprint) bo.insert(QStringLiteral("reprint"), false);
        if (!b.printOnFirstPage) bo.insert(QStringLiteral("printOnFirstPage"), false);
        QJsonArray objs;
        for (const Object& o : b.objects) objs.append(objectTo(o));
        bo.insert(QStringLiteral("objects"), objs);
        bandsA.append(bo);
    }
    root.insert(QStringLiteral("bands"), bandsA);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Existence is tested first so that a missing file gets its own message, apart from one that
// cannot be opened.
Template Template::load(const QString& path) {
    QFile f(path);
    if (!QFileInfo::exists(path)) throw Error(QStringLiteral("报表模板文件不存在：%1").arg(QDir::toNativeSeparators(path)));
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("报表模板文件无法读取：%1\n%2").arg(QDir::toNativeSeparators(path), f.errorString()));
    return fromJson(f.readAll(), QDir::toNativeSeparators(path));
}

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure on
// the way leaves the previous template in place.
void Template::save(const QString& path) const {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(toJson()) < 0 || !f.commit())
        throw Error(QStringLiteral("报表模板文件无法保存：%1\n%2").arg(QDir::toNativeSeparators(path), f.errorString()));
}

Template Template::blank(const QString& title) {
    Template t;
    t.title = title;
    auto band = [](BandType type, const QString& name, double h) {
        Band b;
        b.type = type;
        b.name = name;
        b.height = h;
        return b;
    };
    Band rt = band(BandType::ReportTitle, QStringLiteral("ReportTitle1"), 14);
    Object o;
    o.name = QStringLiteral("Title");
    o.x = 0;
    o.y = 2;
    // The full width between the margins; the page number below reuses it.
    o.w = t.page.pageWidth() - t.page.left - t.page.right;
    o.h = 9;  // a 16-point line: 8.2 mm and the insets
    // Without a title the heading prints the comName variable instead.
    o.text = title.isEmpty() ? QStringLiteral("[comName]") : title;
    o.hAlign = QStringLiteral("center");
    o.font.size = 16;
    o.font.bold = true;
    rt.objects.append(o);
    t.bands.append(rt);
    t.bands.append(band(BandType::PageHeader, QStringLiteral("PageHeader1"), 8));
    Band md = band(BandType::MasterData, QStringLiteral("MasterData1"), 6);
    md.dataset = QStringLiteral("frxDBDataset1");
    t.bands.append(md);
    t.bands.append(band(BandType::ReportSummary, QStringLiteral("ReportSummary1"), 10));
    Band pf = band(BandType::PageFooter, QStringLiteral("PageFooter1"), 6);
    Object pn;
    pn.name = QStringLiteral("PageNo");
    pn.w = o.w;
    pn.text = QStringLiteral("第 [Page#] 页 / 共 [TotalPages#] 页");
    pn.hAlign = QStringLiteral("center");
    pf.objects.append(pn);
    t.bands.append(pf);
    return t;
}

// Fits a roll template to another paper by scaling x and w of every object; heights, y and fonts
// stay. From width 80 with margins of 4 (content 72) to paper 58 with 48 printable, k is 48/72, so
// x 36 becomes 24, and both margins become (58 - 48) / 2 = 5. Does nothing for other pages or for
// widths that are not positive or do not fit.
void Template::setRollWidth(double paperWidth, double printableWidth) {
    if (!page.roll() || paperWidth <= 0 || printableWidth <= 0 || printableWidth > paperWidth) return;
    // Must be taken before the page width and margins are overwritten below; it is also the
    // divisor, hence the check.
    const double oldContent = page.width - page.left - page.right;
    if (oldContent <= 0) return;
    const double k = printableWidth / oldContent;
    for (Band& b : bands)
        for (Object& o : b.objects) {
            o.x *= k;
            o.w *= k;
        }
    page.width = paperWidth;
    page.left = page.right = (paperWidth - printableWidth) / 2;
}

namespace {

// The expressions of a text ("[a] and [b]": a, b); "[[" is a literal bracket.
QStringList templateTextExpressions(const QString& t) {
    QStringList out;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i] != QLatin1Char('[')) continue;
        if (i + 1 < t.size() && t[i + 1] == QLatin1Char('[')) {
            // Steps over the second bracket, so "[[a]" yields no expression.
            ++i;
            continue;
        }
        const int j = t.indexOf(QLatin1Char(']'), i + 1);
        // An unclosed bracket ends the scan; expressions found before it are kept.
        if (j < 0) break;
        out << t.mid(i + 1, j - i - 1).trimmed();
        i = j;
    }
    return out;
}

// Tells a bare variable name from anything else: "comName" passes, while "Page#", "a+b" and an
// empty expression do not. Letters of any script count.
bool templatePlainVariable(const QString& e) {
    if (e.isEmpty() || !(e[0].isLetter() || e[0] == QLatin1Char('_'))) return false;
    for (QChar c : e)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) return false;
    return true;
}

}  // namespace

// Removes text objects whose expressions are all empty variables and closes the gap they leave.
// Fixed text does not save an object: "Tel: [phone]" goes when phone is empty, whereas a text
// without expressions stays. With a removed line at y 6 and height 5, an object at y 11 moves up
// to 6 and a band of 20 shrinks to 15.
void Template::leaveOutEmptyLines(const std::function<bool(const QString& variable)>& isEmpty) {
    // Tolerance in millimetres, so that rounding does not make objects that merely touch count as
    // overlapping.
    constexpr double eps = 0.01;
    for (Band& b : bands) {
        if (b.type != BandType::ReportTitle && b.type != BandType::PageHeader && b.type != BandType::ReportSummary)
            continue;
        QVector<Object> gone;
        // Runs backwards because removeAt shifts the later indexes.
        for (int i = b.objects.size() - 1; i >= 0; --i) {
            const Object& o = b.objects[i];
            if (o.type != ObjectType::Text) continue;
            const QStringList expressions = templateTextExpressions(o.text);
            if (expressions.isEmpty()) continue;
            // One filled variable, or one expression that is not a plain name, keeps the whole
            // object; isEmpty is asked about plain names only.
            bool nothing = true;
            for (const QString& e : expressions)
                if (!templatePlainVariable(e) || !isEmpty(e)) {
                    nothing = false;
                    break;
                }
            if (!nothing) continue;
            // The copy must come first: o refers into b.objects and is no longer valid for this
            // object after removeAt.
            gone << o;
            b.objects.removeAt(i);
        }
        // From the bottom up, so that the moves add up.
        std::sort(gone.begin(), gone.end(), [](const Object& a, const Object& c) { return a.y > c.y; });
        // The positions in gone are the original ones. For lines of height 5 removed at y 5 and
        // 10, an object at 15 moves to 10 and then to 5; going from the top, it would be at 10
        // when the line at 10 is handled and count as beside it.
        for (const Object& g : gone) {
            const double top = g.y, bottom = g.y + g.h;
            bool beside = false;
            // A remaining object that overlaps the line's height still needs the space, so the gap
            // then stays open.
            for (const Object& o : b.objects)
                if (o.y < bottom - eps && o.y + o.h > top + eps) beside = true;
            if (beside || g.h <= 0) continue;
            for (Object& o : b.objects)
                if (o.y >= bottom - eps) o.y -= g.h;
            b.height = std::max(0.0, b.height - g.h);
        }
    }
}

// The first band of that name, ignoring case, or nullptr. The pointer leads into bands, so adding
// or removing bands can invalidate it.
Band* Template::findBand(const QString& name) {
    for (Band& b : bands)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

// Index of the first band of the type, or -1 when there is none.
int Template::bandIndex(BandType t) const {
    for (int i = 0; i < bands.size(); ++i)
        if (bands[i].type == t) return i;
    return -1;
}

}  // namespace report
