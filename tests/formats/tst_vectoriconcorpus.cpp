// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Every binary SVG and NVG picture of the shared corpus of real files: the entries of the loose MIF
// files, of the MIF files the packages carry (stored or deflated inside them, embedded packages
// included) and loose .svgb and .nvg files. Each converts and Qt Svg reads the text; the figures
// (converted, drawn, drawing nothing, refused) are printed. A contact sheet of real theme icons goes
// to QUILLBOX_SCREENSHOTS, and the two encodings the platform made of one icon draw alike.

#include "base/error.h"
#include "formats/mif.h"
#include "formats/vectoricon.h"
#include "support/corpus.h"
#include "support/testpaths.h"
#include "svgrender.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QPainter>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>
#include <zlib.h>

namespace {

const QByteArray kMifMagic("B##4", 4);
const QByteArray kSisMagic("\x7A\x1A\x20\x10", 4);
// Corpus files stay below 4 MiB; what a package inflates to stays far below this.
constexpr uLong kMaxInflated = 64 * 1024 * 1024;
constexpr int kMaxPackageDepth = 3;

struct TPicture
{
    QString Where; // corpus path, then "#n" for the n-th MIF entry
    QString Group; // "loose MIF", "MIF in a package", "loose file"
    QByteArray Data;
};

QString Variant(const QByteArray &data)
{
    if (data.startsWith("nvg"))
        return data.size() > 6 && (data[6] & 3) == 1 ? QStringLiteral("NVG-TLV") : QStringLiteral("NVG-CS");
    return QStringLiteral("binary SVG ") + QString::number(quint8(data[0]), 16).toUpper();
}

// The complete zlib stream starting at `at`, or nothing.
QByteArray InflateAt(const QByteArray &bytes, qsizetype at)
{
    z_stream z {};
    if (inflateInit(&z) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData() + at));
    z.avail_in = uInt(bytes.size() - at);
    QByteArray out;
    char chunk[32768];
    int status = Z_OK;
    while (status == Z_OK && out.size() < qsizetype(kMaxInflated)) {
        z.next_out = reinterpret_cast<Bytef *>(chunk);
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof chunk - z.avail_out));
    }
    inflateEnd(&z);
    return status == Z_STREAM_END ? out : QByteArray();
}

class TCorpusWalk
{
public:
    QList<TPicture> Pictures;
    int MifFiles = 0;

    void File(const QString &path, const QString &where)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (bytes.startsWith(kMifMagic))
            mif(bytes, where, QStringLiteral("loose MIF"));
        else if ((suffix == QLatin1String("svgb") || suffix == QLatin1String("nvg")) && IsVectorIcon(bytes))
            Pictures.append({ where, QStringLiteral("loose file"), bytes });
        else if (bytes.startsWith(kSisMagic) || suffix == QLatin1String("sis")
            || suffix == QLatin1String("sisx"))
            package(bytes, where, 0, {});
    }

private:
    void mif(const QByteArray &bytes, const QString &where, const QString &group)
    {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        TMifEntries entries;
        try {
            entries.LoadFromStream(&buffer);
        } catch (const QuillboxError &) {
            return; // not every "B##4" inside a package starts a MIF
        }
        ++MifFiles;
        for (int i = 0; i < entries.Count(); ++i) {
            const TMifEntry &entry = entries.Entry(i);
            if (entry.IsLink || (entry.DataKind != KindSvgBinary && entry.DataKind != KindNvg))
                continue;
            QBuffer target;
            target.open(QIODevice::ReadWrite);
            entries.ExtractEntry(i, target);
            Pictures.append({ where + QStringLiteral(" #%1").arg(i + 1), group, target.data() });
        }
    }

    // MIF files stored as they are or deflated, and the packages embedded in this one.
    void package(const QByteArray &bytes, const QString &where, int depth, QSet<QByteArray> seen)
    {
        auto found = [&](const QByteArray &mifBytes) {
            const QByteArray key = QCryptographicHash::hash(mifBytes.left(1 << 20), QCryptographicHash::Sha1);
            if (!seen.contains(key)) {
                seen.insert(key);
                mif(mifBytes, where, QStringLiteral("MIF in a package"));
            }
        };
        for (qsizetype at = bytes.indexOf(kMifMagic); at >= 0; at = bytes.indexOf(kMifMagic, at + 1))
            found(bytes.mid(at));
        for (qsizetype at = bytes.indexOf('\x78'); at >= 0 && at + 2 < bytes.size();
             at = bytes.indexOf('\x78', at + 1)) {
            if ((quint8(bytes[at]) * 256 + quint8(bytes[at + 1])) % 31 != 0)
                continue;
            const QByteArray inflated = InflateAt(bytes, at);
            if (inflated.startsWith(kMifMagic))
                found(inflated);
            else if (inflated.startsWith(kSisMagic) && depth < kMaxPackageDepth)
                package(inflated, where, depth + 1, seen);
        }
    }
};

struct TFigures
{
    int Entries = 0;
    int Converted = 0;
    int Drawn = 0;
    int Empty = 0;
    QSet<QByteArray> Distinct;
};

// A drawing element anywhere in the picture.
bool HasShapes(const QByteArray &svg)
{
    static const QSet<QString> shapes { "path", "rect", "circle", "ellipse", "line", "polyline", "polygon",
        "text", "image", "use", "textArea" };
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && shapes.contains(xml.name().toString()))
            return true;
    }
    return false;
}

} // namespace

class TestVectorIconCorpus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyPictureConverts();
    void contactSheet();
    void twoEncodingsDrawAlike_data();
    void twoEncodingsDrawAlike();

private:
    QList<TPicture> m_pictures;
};

void TestVectorIconCorpus::initTestCase()
{
    REQUIRE_CORPUS();
    TCorpusWalk walk;
    const QString root = CorpusPath({}) + u'/';
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    for (const QString &path : std::as_const(files))
        walk.File(path, path.mid(root.size()));
    m_pictures = walk.Pictures;
    qInfo("%d MIF files, %d binary SVG and NVG pictures", walk.MifFiles, int(m_pictures.size()));
    QVERIFY(m_pictures.size() > 5000);
}

// Refused only where a file is damaged, and the corpus holds no damaged picture; everything
// converted must be text Qt Svg reads.
void TestVectorIconCorpus::everyPictureConverts()
{
    QMap<QString, TFigures> figures; // by group and variant
    QStringList refused, unreadable, shapesDrawingNothing;
    int noShapes = 0;
    for (const TPicture &picture : std::as_const(m_pictures)) {
        const QString key = picture.Group + QStringLiteral(", ") + Variant(picture.Data);
        TFigures &f = figures[key];
        ++f.Entries;
        f.Distinct.insert(QCryptographicHash::hash(picture.Data, QCryptographicHash::Sha1));
        TVectorIconSvg svg;
        try {
            svg = VectorIconToSvg(picture.Data);
        } catch (const QuillboxError &error) {
            refused.append(picture.Where + QStringLiteral(": ") + error.message());
            continue;
        }
        ++f.Converted;
        const QImage image = RenderSvg(svg.Text);
        if (image.isNull()) {
            unreadable.append(picture.Where);
        } else if (CoveredPixels(image) > 0) {
            ++f.Drawn;
        } else {
            ++f.Empty;
            if (HasShapes(svg.Text))
                shapesDrawingNothing.append(picture.Where);
            else
                ++noShapes;
        }
    }
    qInfo("%-40s %8s %8s %9s %6s %8s", "pictures", "entries", "distinct", "converted", "drawn", "nothing");
    for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
        const TFigures &f = it.value();
        qInfo("%-40s %8d %8d %9d %6d %8d", qPrintable(it.key()), f.Entries, int(f.Distinct.size()),
            f.Converted, f.Drawn, f.Empty);
    }
    qInfo("drawing nothing: %d without any shape, %d whose shapes are invisible or outside the view",
        noShapes, int(shapesDrawingNothing.size()));
    qInfo("refused: %d, unreadable for Qt Svg: %d", int(refused.size()), int(unreadable.size()));
    QCOMPARE(refused, QStringList());
    QCOMPARE(unreadable, QStringList());
}

// Real theme icons, as a person would check them: upright, in their colours, gradients smooth.
void TestVectorIconCorpus::contactSheet()
{
    const QString folder = qEnvironmentVariable("QUILLBOX_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("QUILLBOX_SCREENSHOTS is not set");
    // A spread of themes and icon sets: the platform theme (NVG and fixed-point binary SVG), a
    // third-party theme (float binary SVG), animated smileys, application icons.
    const QList<QPair<QString, int>> sources { { "themepackage_52b5fd51", 14 }, { "bollywood", 10 },
        { "Metro%20reversal", 8 }, { "smiley.mif", 6 }, { "Guardian3rd", 4 }, { "conversations", 6 } };
    QList<QByteArray> chosen;
    for (const auto &[name, wanted] : sources) {
        // Whole icons rather than the thin frame pieces of a theme, spread over the file.
        QList<QByteArray> candidates;
        for (const TPicture &picture : std::as_const(m_pictures)) {
            if (!picture.Where.contains(name))
                continue;
            const QByteArray svg = VectorIconToSvg(picture.Data).Text;
            if (CoveredPixels(RenderSvg(svg, 32)) > 32 * 32 / 3)
                candidates.append(svg);
        }
        QVERIFY2(candidates.size() >= wanted, qPrintable(name));
        for (int i = 0; i < wanted; ++i)
            chosen.append(candidates[i * candidates.size() / wanted]);
    }
    constexpr int kCell = 80, kIcon = 64, kColumns = 8;
    const int rows = int((chosen.size() + kColumns - 1) / kColumns);
    for (const auto &[background, name] :
        { QPair<QColor, QString> { QColor(0xF2, 0xF2, 0xF2), "vectoricons-light" },
            { QColor(0x20, 0x20, 0x24), "vectoricons-dark" } }) {
        QImage sheet(kColumns * kCell, rows * kCell, QImage::Format_ARGB32);
        sheet.fill(background);
        QPainter painter(&sheet);
        for (int i = 0; i < chosen.size(); ++i) {
            const QPoint at(
                (i % kColumns) * kCell + (kCell - kIcon) / 2, (i / kColumns) * kCell + (kCell - kIcon) / 2);
            painter.drawImage(at, RenderSvg(chosen[i], kIcon));
        }
        painter.end();
        QDir().mkpath(folder);
        QVERIFY(sheet.save(folder + u'/' + name + QStringLiteral(".png")));
    }
}

void TestVectorIconCorpus::twoEncodingsDrawAlike_data()
{
    QTest::addColumn<QString>("binarySvg"); // MIF path, entry
    QTest::addColumn<int>("binaryEntry");
    QTest::addColumn<QString>("nvg");
    QTest::addColumn<int>("nvgEntry");

    // The platform's smileys exist as binary SVG and, in a later build, as NVG.
    const QString older
        = QStringLiteral("mif/SymbianSource__oss.FCL.sf.mw.classicui/uifw__AvKon__group__smiley.mif");
    const QString newer
        = QStringLiteral("mif/SymbianSource__oss.FCL.sf.mw.classicui/uifw__AvKon__group__smiley~2.mif");
    QTest::newRow("smiley 1") << older << 1 << newer << 1;
    QTest::newRow("smiley 2") << older << 2 << newer << 2;
}

// The same artwork encoded once as binary SVG and once as NVG comes out the same, on white and on
// black, within anti-aliasing.
void TestVectorIconCorpus::twoEncodingsDrawAlike()
{
    QFETCH(QString, binarySvg);
    QFETCH(int, binaryEntry);
    QFETCH(QString, nvg);
    QFETCH(int, nvgEntry);
    auto picture = [&](const QString &mif, int entry) {
        for (const TPicture &p : std::as_const(m_pictures))
            if (p.Where == mif + QStringLiteral(" #%1").arg(entry))
                return p.Data;
        return QByteArray();
    };
    const QByteArray a = picture(binarySvg, binaryEntry), b = picture(nvg, nvgEntry);
    QVERIFY(IsVectorIcon(a) && !a.startsWith("nvg"));
    QVERIFY(b.startsWith("nvg"));
    QVERIFY(CoveredPixels(RenderSvg(VectorIconToSvg(a).Text)) > 0);
    for (QRgb background : { qRgb(255, 255, 255), qRgb(0, 0, 0) }) {
        const QImage x = RenderSvg(VectorIconToSvg(a).Text, 64, background);
        const QImage y = RenderSvg(VectorIconToSvg(b).Text, 64, background);
        QVERIFY2(MeanDifference(x, y) <= 1.0, qPrintable(QString::number(MeanDifference(x, y))));
    }
}

CORPUS_TEST_MAIN(TestVectorIconCorpus)
#include "tst_vectoriconcorpus.moc"
