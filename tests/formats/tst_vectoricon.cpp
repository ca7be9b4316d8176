// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Binary SVG and NVG to SVG text: the four binary SVG variants, the two NVG forms, what the
// pictures leave out, the messages of files that cannot be read, and that Qt Svg draws the text
// where the shapes are. Small files built in memory show each rule.

#include "base/error.h"
#include "formats/svgtext.h"
#include "formats/vectoricon.h"
#include "support/testbytes.h"
#include "support/vectoriconbytes.h"
#include "svgrender.h"

#include <QtTest>

namespace {

// A QuillboxError from the conversion is not caught here. Tests that expect one wrap the call in
// MessageOf or their own try block.
QString Converted(const QByteArray &bytes)
{
    return QString::fromUtf8(VectorIconToSvg(bytes).Text);
}

// The root element and its children, without the XML declaration.
QString Body(const QByteArray &bytes)
{
    // Cuts behind the first line break, which ends the XML declaration. Without a line break
    // indexOf gives -1 and the whole text stays. Trimming drops the final line break.
    const QString text = Converted(bytes);
    return text.mid(text.indexOf(u'\n') + 1).trimmed();
}

// svg with a 16 x 16 view box around the elements the caller adds.
TSvgbBuilder Picture(quint8 variant = 0xCE)
{
    // Code 0 is the svg element and code 88 its view box. The element is deliberately left open:
    // whatever the caller appends becomes its child, and the caller adds the end marker, or leaves
    // it out to test that.
    TSvgbBuilder b(variant);
    b.Element(0).Attribute(88).Number(0).Number(0).Number(16).Number(16).EndAttributes();
    return b;
}

// A 16 x 16 NVG-CS icon: a red square over the top left quarter, drawn with the given commands.
QByteArray NvgSquare(int version = 2)
{
    // FlatPaint and Path each return the index of the section they add, and Fill and Draw refer to
    // sections by that index.
    TNvgBuilder b(version);
    const int paint = b.FlatPaint(0xFF0000FF);
    // The bytes are OpenVG segment types: 2 is an absolute move, 4 an absolute line and 0 closes
    // the path. The move and the three lines take two coordinates each, eight in all. The length 5
    // is given because the last byte is 0, and a plain C string would end there.
    const int path = b.Path(QByteArray("\x02\x04\x04\x04\x00", 5), { 0, 0, 8, 0, 8, 8, 0, 8 });
    b.Fill(paint).Draw(path);
    return b.Bytes();
}

// A transparent 1 x 1 PNG, as the encoder embeds images.
const QByteArray kPngUri
    = "data:image/"
      "png;base64,"
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=";

// Picture() sets a view box and no size, so no width or height appears. Roots made from NVG do
// have both and leave out the xlink namespace.
const QString kSvgRoot
    = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                     "viewBox=\"0 0 16 16\">");

} // namespace

// The rows hold bytes put together by the builders, and the test slots compare the resulting text
// exactly. Changes to spacing, attribute order or number format in the converter therefore show up
// in many rows at once.
class TestVectorIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numbers_data();
    void numbers();
    void binarySvgVariants_data();
    void binarySvgVariants();
    void binarySvgRules_data();
    void binarySvgRules();
    void binarySvgLeavesOut_data();
    void binarySvgLeavesOut();
    void refused_data();
    void refused();
    void everyTruncationIsAnError();
    void nvgWorkedExample();
    void nvgCommandSections_data();
    void nvgCommandSections();
    void nvgRecord_data();
    void nvgRecord();
    void drawsWhereTheShapesAre_data();
    void drawsWhereTheShapesAre();
    void growthIsBounded();
};

void TestVectorIcon::numbers_data()
{
    QTest::addColumn<bool>("isFloat");
    // 64 bits hold both readings: fixed values are sign-extended from qint32, float bits come from
    // quint32, and numbers() casts each back. The casts in the rows are needed because Qt Test
    // wants the streamed type to match the column.
    QTest::addColumn<qint64>("raw"); // 16.16 value, or float bits
    QTest::addColumn<QString>("text");

    // The text is a short decimal that leads back to the same 16.16 value. The fraction 0xE6E9 is
    // 59113, and 0.902 * 65536 = 59113.47 rounds to it, so three decimals are enough.
    QTest::newRow("fixed three decimals") << false << qint64(0x0009E6E9) << "9.902";
    QTest::newRow("fixed 73.051") << false << qint64(0x00490D0E) << "73.051";
    // A negative value is its floor plus a fraction. Here that is -1 + 43779/65536; the fraction
    // becomes 0.66801, and -1 + 0.66801 gives -0.33199.
    QTest::newRow("fixed negative five decimals") << false << qint64(qint32(0xFFFFAB03)) << "-0.33199";
    QTest::newRow("fixed zero") << false << qint64(0) << "0";
    QTest::newRow("fixed one") << false << qint64(65536) << "1";
    QTest::newRow("fixed smallest step") << false << qint64(1) << "0.00002";
    // The lowest value has no positive counterpart in 32 bits, so the sign cannot be handled by
    // negating the raw number.
    QTest::newRow("fixed lowest") << false << qint64(qint32(0x80000000)) << "-32768";
    QTest::newRow("fixed highest") << false << qint64(0x7FFFFFFF) << "32767.99998";
    // Values that share a fraction (.5 below zero is -2 + .5) take the same decimals.
    QTest::newRow("fixed -1.5") << false << qint64(qint32(0xFFFE8000)) << "-1.5";
    QTest::newRow("fixed 2.5") << false << qint64(0x00028000) << "2.5";
    QTest::newRow("fixed -2.99998") << false << qint64(qint32(0xFFFD0001)) << "-2.99998";
    QTest::newRow("fixed 7.00002") << false << qint64(0x00070001) << "7.00002";
    // 1/64 lies halfway between two five-decimal neighbours that both read back.
    QTest::newRow("fixed 1/64") << false << qint64(1024) << "0.01563";
    QTest::newRow("fixed -1/64") << false << qint64(-1024) << "-0.01562";
    QTest::newRow("fixed -3 - 1/64") << false << qint64(-3 * 65536 - 1024) << "-3.01562";
    // A float that is an exact multiple of 1/65536 takes the decimals of the fixed value:
    // 19660/65536 is 0.29998779..., written as 0.29999. A float such as 0.1f, which is no such
    // multiple, gets the shortest decimal that reads back as the same float.
    QTest::newRow("float multiple of 1/65536")
        << true << qint64(std::bit_cast<quint32>(19660.0f / 65536)) << "0.29999";
    QTest::newRow("float tenth") << true << qint64(std::bit_cast<quint32>(0.1f)) << "0.1";
    QTest::newRow("float stop alpha") << true << qint64(std::bit_cast<quint32>(229.0f / 255)) << "0.8980392";
    // SVG readers differ in how well they take exponents, so very small and very large numbers are
    // written out in full.
    QTest::newRow("float tiny, no exponent") << true << qint64(std::bit_cast<quint32>(1e-7f)) << "0.0000001";
    QTest::newRow("float large, no exponent") << true << qint64(std::bit_cast<quint32>(3e9f)) << "3000000000";
    QTest::newRow("negative zero") << true << qint64(std::bit_cast<quint32>(-0.0f)) << "0";
}

void TestVectorIcon::numbers()
{
    QFETCH(bool, isFloat);
    QFETCH(qint64, raw);
    QFETCH(QString, text);
    // Casting to quint32 or qint32 undoes the widening in the rows before the value reaches the
    // formatter.
    QCOMPARE(
        isFloat ? svgtext::Float(std::bit_cast<float>(quint32(raw))) : svgtext::Fixed(qint32(raw)), text);
    // A 16.16 value is finite whatever its bits, so the check below concerns floats.
    if (!isFloat)
        return;
    // A float that does not read back is no number to write.
    QCOMPARE(MessageOf([] { svgtext::Float(std::numeric_limits<float>::quiet_NaN()); }),
        QStringLiteral("The picture holds a number that is not finite"));
}

void TestVectorIcon::binarySvgVariants_data()
{
    QTest::addColumn<int>("variant");
    QTest::newRow("CC float, BGR") << 0xCC;
    QTest::newRow("CD fixed, BGR") << 0xCD;
    QTest::newRow("CE fixed, RGB") << 0xCE;
    QTest::newRow("CF float, RGB") << 0xCF;
}

// The same picture in each variant gives the same text: numbers and colour byte orders are read
// as the variant says, percentages only on the root.
void TestVectorIcon::binarySvgVariants()
{
    QFETCH(int, variant);
    // The same calls run for all four variants, and the numbers were picked to be exact both as
    // 16.16 and as float. Any difference in the text would therefore come from reading a variant
    // wrongly.
    TSvgbBuilder b(variant);
    // On the root, width and height carry an extra byte in front of the number, and 1 makes it a
    // percentage. The rect below uses the same codes 26 and 27 without that byte, so the reader
    // has to know which element it is in.
    b.Element(0).Attribute(26).U8(1).Number(100).Attribute(27).U8(1).Number(100);
    b.Attribute(88).Number(0).Number(0).Number(16).Number(16).EndAttributes();
    b.Element(33).Attribute(49).Number(1.5).Attribute(48).Number(2).Attribute(26).Number(4);
    // The fill has a byte for the kind of paint before its colour, while the stroke further down
    // has the colour alone. Orange shows a wrong byte order, since swapping red and blue in ffa500
    // gives 00a5ff; the green stroke reads the same both ways.
    b.Attribute(27).Number(0.25).Attribute(0).U8(0).Colour(0xFFA500).Attribute(22).Number(0.5);
    b.EndAttributes().Close();
    // Segment types 0, 1, 3 and 4 are move, line, cubic curve and close. They use 2 + 2 + 6 + 0 =
    // 10 numbers, exactly as many as are given.
    b.Element(30).Attribute(79).Path({ 0, 1, 3, 4 }, { 0, 0, 8, 0, 1, 2, 3, 4, 5, 6 });
    b.Attribute(1).Colour(0x00FF00).Attribute(2).Number(0.75).EndAttributes().Close().Close();
    const QByteArray bytes = b.End();

    const TVectorIconSvg svg = VectorIconToSvg(bytes);
    QCOMPARE(QString::fromUtf8(svg.Text),
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
            "width=\"100%\" height=\"100%\" viewBox=\"0 0 16 16\">\n"
            "  <rect x=\"1.5\" y=\"2\" width=\"4\" height=\"0.25\" fill=\"#ffa500\" fill-opacity=\"0.5\"/>\n"
            "  <path d=\"M 0 0 L 8 0 C 1 2 3 4 5 6 Z\" stroke=\"#00ff00\" stroke-width=\"0.75\"/>\n"
            "</svg>\n"));
    // Nothing in this picture is unsupported, so an entry here would mean that a payload was
    // misread.
    QVERIFY(svg.LeftOut.isEmpty());
    QVERIFY(!RenderSvg(svg.Text).isNull());
}

void TestVectorIcon::binarySvgRules_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("body"); // the elements inside the root

    // Compare the two radial gradients. The one that refers to #a writes its own cx and leaves cy
    // out, so that cy can be inherited, yet still gets r="0.5". The one without a reference gets
    // all three defaults.
    QTest::newRow("gradients get the platform defaults unless they inherit")
        << Picture()
               .Element(40)
               .Attribute(109)
               .String({})
               .EndAttributes()
               .Close()
               .Element(41)
               .Attribute(109)
               .String("#a")
               .Attribute(46)
               .Number(2)
               .EndAttributes()
               .Close()
               .Element(41)
               .EndAttributes()
               .Close()
               .End()
        << "<linearGradient x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\"/>\n"
           "  <radialGradient xlink:href=\"#a\" cx=\"2\" r=\"0.5\"/>\n"
           "  <radialGradient cx=\"0.5\" cy=\"0.5\" r=\"0.5\"/>";
    // In this float variant the matrix numbers are 16.16 values stored as floats: 65536 means 1
    // and 32768 means 0.5. They come row by row, so 1 0 2 / 0 -1 0.5 has to be reordered into
    // SVG's column order, matrix(1 0 0 -1 2 0.5).
    QTest::newRow("float gradient matrices hold 16.16 values")
        << Picture(0xCC)
               .Element(40)
               .Attribute(123)
               .Float(65536)
               .Float(0)
               .Float(131072)
               .Float(0)
               .Float(-65536)
               .Float(32768)
               .Attribute(52)
               .Number(0)
               .EndAttributes()
               .Close()
               .End()
        << "<linearGradient gradientTransform=\"matrix(1 0 0 -1 2 0.5)\" x1=\"0\" y1=\"0\" x2=\"1\" "
           "y2=\"0\"/>";
    // The fixed variant needs no further scaling, and the same matrix comes out. As the gradient
    // refers to #b, none of the default end points are written.
    QTest::newRow("fixed gradient matrices are plain")
        << Picture()
               .Element(40)
               .Attribute(123)
               .Number(1)
               .Number(0)
               .Number(2)
               .Number(0)
               .Number(-1)
               .Number(0.5)
               .Attribute(109)
               .String("#b")
               .EndAttributes()
               .Close()
               .End()
        << "<linearGradient gradientTransform=\"matrix(1 0 0 -1 2 0.5)\" xlink:href=\"#b\"/>";
    // For text, x and y are lists: a count byte precedes the numbers, two for x and one for y. On
    // a rect the same codes hold a single number without a count.
    QTest::newRow("text with a list of positions, escaped")
        << Picture()
               .Element(25)
               .Attribute(49)
               .U8(2)
               .Number(1)
               .Number(2)
               .Attribute(48)
               .U8(1)
               .Number(3)
               .EndAttributes()
               .Text("a<b & \"c\"")
               .Close()
               .End()
        << "<text x=\"1 2\" y=\"3\">a&lt;b &amp; &quot;c&quot;</text>";
    // On this element the reference is followed by a second string, which must be read but does
    // not reach the text. Gradients carry one string under the same code 109.
    QTest::newRow("use keeps the reference as written")
        << Picture()
               .Element(33)
               .Attribute(92)
               .String("p")
               .Attribute(26)
               .Number(2)
               .Attribute(27)
               .Number(2)
               .EndAttributes()
               .Close()
               .Element(26)
               .Attribute(109)
               .String("#p")
               .String("p")
               .EndAttributes()
               .Close()
               .End()
        << "<rect id=\"p\" width=\"2\" height=\"2\"/>\n  <use xlink:href=\"#p\"/>";
    // The number after the six matrix values says what the matrix does. With 0 it is an identity
    // and nothing is written, even though the values here hold a scale of 2. With 5 the values are
    // used, again reordered from rows to columns.
    QTest::newRow("transforms: identity flags write nothing")
        << Picture()
               .Element(11)
               .Attribute(66)
               .Number(2)
               .Number(0)
               .Number(0)
               .Number(0)
               .Number(2)
               .Number(0)
               .U32(0)
               .EndAttributes()
               .Element(11)
               .Attribute(66)
               .Number(1)
               .Number(0.5)
               .Number(5)
               .Number(0.25)
               .Number(1)
               .Number(6)
               .U32(5)
               .EndAttributes()
               .Close()
               .Close()
               .End()
        << "<g>\n    <g transform=\"matrix(1 0.25 0.5 1 5 6)\"/>\n  </g>";
    QTest::newRow("codes 5 and 14 are groups")
        << Picture().Element(5).EndAttributes().Close().Element(14).EndAttributes().Close().End()
        << "<g/>\n  <g/>";
    // Out-of-range values are replaced rather than refused: a stroke width of -1 becomes 0 and a
    // font size of 0 becomes 10.
    QTest::newRow("clamped stroke width and font size")
        << Picture().Element(25).Attribute(2).Number(-1).Attribute(5).Number(0).EndAttributes().Close().End()
        << "<text stroke-width=\"0\" font-size=\"10\"/>";
    // The points are stored as a path. The close segment has no end point, so it adds nothing to
    // the list, and three points come out of four segments.
    QTest::newRow("points are the end points of the segments")
        << Picture()
               .Element(31)
               .Attribute(78)
               .Path({ 0, 1, 1, 4 }, { 0, 0, 10, 0, 10, 10 })
               .EndAttributes()
               .Close()
               .End()
        << "<polygon points=\"0,0 10,0 10,10\"/>";
    // Codes 0 and 22 mean fill and fill-opacity on shapes. On this element the same codes must be
    // written under the names solid-color and solid-opacity.
    QTest::newRow("solid colour paint") << Picture()
                                               .Element(46)
                                               .Attribute(0)
                                               .U8(0)
                                               .Colour(0x123456)
                                               .Attribute(22)
                                               .Number(0.5)
                                               .EndAttributes()
                                               .Close()
                                               .End()
                                        << "<solidColor solid-color=\"#123456\" solid-opacity=\"0.5\"/>";
    // A paint byte of 1 is followed by the name of a paint server instead of a colour. In the two
    // colours after it, the second argument marks none and currentColor, and the stored white must
    // not show up.
    QTest::newRow("paint servers, none and currentColor")
        << Picture()
               .Element(33)
               .Attribute(0)
               .U8(1)
               .String("grad")
               .Attribute(1)
               .Colour(0xFFFFFF, 1)
               .Attribute(15)
               .Colour(0xFFFFFF, 2)
               .EndAttributes()
               .Close()
               .End()
        << "<rect fill=\"url(#grad)\" stroke=\"none\" color=\"currentColor\"/>";
    // The image is preceded by a 32-bit length and holds plain 8-bit characters, unlike the UTF-16
    // strings of other attributes.
    QTest::newRow("embedded image") << Picture()
                                           .Element(22)
                                           .Attribute(26)
                                           .Number(4)
                                           .Attribute(27)
                                           .Number(4)
                                           .Attribute(136)
                                           .U32(kPngUri.size())
                                           .Raw(kPngUri)
                                           .EndAttributes()
                                           .Close()
                                           .End()
                                    << "<image width=\"4\" height=\"4\" xlink:href=\""
            + QString::fromLatin1(kPngUri) + "\"/>";
    // XML forbids two attributes of one name on an element, so writing both values would make the
    // text unreadable.
    QTest::newRow("a repeated attribute takes the later value")
        << Picture().Element(33).Attribute(46).Number(1).Attribute(46).Number(2).EndAttributes().Close().End()
        << "<rect cx=\"2\"/>";
    // The length counts bytes, and 3 / 2 leaves one UTF-16 character. The third byte is not there,
    // so a reader that skipped it would swallow the first byte of what follows the string and lose
    // its place.
    QTest::newRow("an odd string length leaves its last byte")
        << Picture().Element(33).Attribute(92).U8(3).U16('a').EndAttributes().Close().End()
        << "<rect id=\"a\"/>";
    // The last value matches no visibility keyword, so that attribute is dropped without an error.
    // Its four bytes still have to be read.
    QTest::newRow("enumerations") << Picture()
                                         .Element(25)
                                         .Attribute(7)
                                         .U32(8)
                                         .Attribute(9)
                                         .U32(16)
                                         .Attribute(16)
                                         .U32(1)
                                         .Attribute(3)
                                         .U32(2) // no such visibility
                                         .EndAttributes()
                                         .Close()
                                         .End()
                                  << "<text font-weight=\"500\" display=\"none\" text-anchor=\"middle\"/>";
    // The rule for the root shows only indirectly, as the test looks at the children: if the two
    // bytes after code 91 were not read, the line element would not come out right. Dash arrays
    // have a count byte before their numbers.
    QTest::newRow("aspect ratio on the root, dash arrays") << TSvgbBuilder()
                                                                  .Element(0)
                                                                  .Attribute(91)
                                                                  .U8(6)
                                                                  .U8(1)
                                                                  .EndAttributes()
                                                                  .Element(29)
                                                                  .Attribute(8)
                                                                  .U8(2)
                                                                  .Number(1)
                                                                  .Number(2)
                                                                  .EndAttributes()
                                                                  .Close()
                                                                  .End()
                                                           << "<line stroke-dasharray=\"1,2\"/>";
    // The close comes before the rect, which is still written inside the root. A close with no
    // child open must therefore not end the picture.
    QTest::newRow("the root is never closed")
        << Picture().Close().Element(33).EndAttributes().Close().End() << "<rect/>";
    // Running out of data is accepted here because no child element is open any more. The row
    // "element left open" in refused_data shows the opposite case.
    QTest::newRow("no end marker after the root's children")
        << Picture().Element(33).EndAttributes().Close().Bytes() << "<rect/>";
    // Nothing follows these three codes. Reading even one byte for them would take part of the
    // next code, and the cx after them proves that the reader kept its place.
    QTest::newRow("attribute codes without a payload") << Picture()
                                                              .Element(33)
                                                              .Attribute(18)
                                                              .Attribute(67)
                                                              .Attribute(99)
                                                              .Attribute(46)
                                                              .Number(3)
                                                              .EndAttributes()
                                                              .Close()
                                                              .End()
                                                       << "<rect cx=\"3\"/>";
}

void TestVectorIcon::binarySvgRules()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, body);
    const QString text = Body(bytes);
    // The first > ends the opening tag of the root, so what lies between it and the last closing
    // tag are the children. If the root had no children there would be no closing tag, end would
    // be -1, and the check below would fail with the whole text.
    const qsizetype start = text.indexOf(u'>') + 1;
    const qsizetype end = text.lastIndexOf(QStringLiteral("</svg>"));
    QVERIFY2(start > 0 && end > start, qPrintable(text));
    QCOMPARE(text.mid(start, end - start).trimmed(), body);
    // Matching text is not enough; Qt Svg must be able to read it as well.
    QVERIFY(QSvgRenderer(VectorIconToSvg(bytes).Text).isValid());
}

void TestVectorIcon::binarySvgLeavesOut_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("leftOut");

    // Every timing payload, read to stay in step: the rect after the animation must come out.
    TSvgbBuilder animated = Picture();
    // The rect stays open, so the animation that follows is its child. Dropping the child has to
    // leave the rect without content, written as a self-closed element.
    animated.Element(33).Attribute(92).String("r").EndAttributes();
    animated.Element(34).Attribute(74).U16(46).U8(3); // attributeName cx, a length
    animated.Attribute(71).U8(3).Number(1).Attribute(72).U8(7).Path({ 0 }, { 1, 2 });
    animated.Attribute(110).U8(0).U8(1).U32(0).U32(0).Number(0).String("unid").U16(0).U8(3).U8(1).U32(500);
    animated.U32(0).U32(0).U8(0);
    animated.Attribute(111).U32(1000).U8(0).Attribute(112).Number(2).Attribute(113).U32(3000);
    animated.Attribute(114).U8(0).U8(100).Number(0).String("x").U16(5);
    animated.Attribute(118).U16(1).U8(1).U8(2).U16(2).U8(3).U8(4).Attribute(119).U16(2).U16(0).U16(255);
    // A count of 2 is followed by 32 bytes, 16 for each value. In the element with code 37 further
    // down the same attribute lacks the extra byte in front and has 12 bytes for each value, so
    // the layout depends on the element.
    animated.Attribute(163).U8(15).U16(2).Raw(QByteArray(32, '\1'));
    animated.Attribute(137).U8(1).U32(0).U32(0).Number(0).String("y").U16(0).U8(1);
    animated.Attribute(115).U8(1).Attribute(135).Attribute(109).String("r").EndAttributes().Close().Close();
    animated.Element(37).Attribute(74).U16(66).Attribute(80).U8(32).U8(3).Attribute(71).Raw(
        QByteArray(12, '\0'));
    animated.Attribute(163).U16(2).Raw(QByteArray(24, '\0')).EndAttributes().Close();
    animated.Element(36).Attribute(64).U16(90).Attribute(122).Path({ 0, 1 }, { 0, 0, 1, 1 }).U8(0);
    animated.EndAttributes()
        .Element(39)
        .Attribute(109)
        .String("#m")
        .U8(1)
        .String("m")
        .EndAttributes()
        .Close();
    animated.Close().Element(45).Attribute(110).U8(0).U8(0).U8(1).String("r").Raw(QByteArray(8, '\0'));
    animated.EndAttributes().Close();
    animated.Element(30).Attribute(79).Path({ 0, 1 }, { 0, 0, 4, 4 }).EndAttributes().Close();
    // Several animation elements are dropped, but the list names the kind once. The path after the
    // last of them shows that the reader kept its place through all the payloads.
    QTest::newRow("animation") << animated.End() << "<rect id=\"r\"/>\n  <path d=\"M 0 0 L 4 4\"/>"
                               << QStringList { "animation" };

    // What is inside a dropped element goes with it: neither the rect in the script nor the text
    // in the foreign object appears. The last rect is kept, and only its unknown attribute is
    // reported, by its number. Entries stand in the order in which they were met.
    QTest::newRow("script, audio and foreign objects with their children")
        << Picture()
               .Element(43)
               .Attribute(80)
               .String("x")
               .EndAttributes()
               .Element(33)
               .EndAttributes()
               .Close()
               .Close()
               .Element(48)
               .Attribute(133)
               .Number(1)
               .EndAttributes()
               .Close()
               .Element(49)
               .EndAttributes()
               .Text("ignored")
               .Close()
               .Element(33)
               .Attribute(150)
               .EndAttributes()
               .Close()
               .End()
        << "<rect/>" << QStringList { "script", "audio", "foreign object", "attribute code 150" };
}

void TestVectorIcon::binarySvgLeavesOut()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, body);
    QFETCH(QStringList, leftOut);
    const TVectorIconSvg svg = VectorIconToSvg(bytes);
    // The whole document is compared, root included, so a stray trace of something left out cannot
    // hide outside the children.
    QCOMPARE(Body(bytes), kSvgRoot + QStringLiteral("\n  ") + body + QStringLiteral("\n</svg>"));
    QCOMPARE(svg.LeftOut, leftOut);
}

void TestVectorIcon::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const QString shortSvgb = QStringLiteral("Binary SVG: the data ends before the picture does");
    const QString shortNvg = QStringLiteral("NVG: the data ends before the picture does");
    QTest::newRow("neither format") << QByteArray("<svg/>") << "The data is neither binary SVG nor NVG";
    QTest::newRow("svgb: unknown element")
        << Picture().Element(60).End() << "Binary SVG: unknown element code 60 at byte 25";
    QTest::newRow("svgb: no svg first") << TSvgbBuilder().Element(33).EndAttributes().End()
                                        << "Binary SVG: the picture does not start with an svg element";
    QTest::newRow("svgb: no picture") << TSvgbBuilder().End() << "Binary SVG: the data holds no picture";
    QTest::newRow("svgb: path segment type")
        << Picture().Element(30).Attribute(79).Path({ 0, 7 }, { 0, 0 }).EndAttributes().End()
        << "Binary SVG: path segment type 7 is not valid";
    // A move and a cubic curve need 2 + 6 = 8 numbers, and the path has 3.
    QTest::newRow("svgb: path without its numbers")
        << Picture().Element(30).Attribute(79).Path({ 0, 3 }, { 0, 0, 1 }).EndAttributes().End()
        << "Binary SVG: a path has fewer numbers than its segments need";
    // One segment is announced and then 5000 numbers that are not there. The count has to be
    // checked against the remaining data.
    QTest::newRow("svgb: path count beyond the data")
        << Picture().Element(30).Attribute(79).U16(1).U8(0).U16(5000).End() << shortSvgb;
    // The length is read as a signed number, so 0xFFFFFFFF is -1 and has its own message. The next
    // row uses the largest positive length, which fails as data that ends too early.
    QTest::newRow("svgb: negative image length") << Picture().Element(22).Attribute(136).U32(0xFFFFFFFF).End()
                                                 << "Binary SVG: an embedded image has a negative length";
    QTest::newRow("svgb: image longer than the data")
        << Picture().Element(22).Attribute(136).U32(0x7FFFFFFF).End() << shortSvgb;
    QTest::newRow("svgb: element left open") << Picture().Element(33).EndAttributes().Bytes() << shortSvgb;
    // 0x7FC00000 is the bit pattern of a quiet NaN. It can reach the text only from a float
    // variant, hence 0xCF.
    QTest::newRow("svgb: NaN drawn")
        << Picture(0xCF).Element(33).Attribute(46).U32(0x7FC00000).EndAttributes().End()
        << "The picture holds a number that is not finite";
    TSvgbBuilder deep = Picture();
    // The groups are opened and none is closed, so the depth grows with each pass until the
    // reader's limit stops it.
    for (int i = 0; i < 300; ++i)
        deep.Element(11).EndAttributes();
    QTest::newRow("svgb: nested too deeply")
        << deep.End() << "Binary SVG: the elements are nested too deeply";

    QTest::newRow("nvg: short header") << QByteArray("nvg\2\x34\0", 6) << "NVG: the header is incomplete";
    QByteArray form = NvgSquare();
    // Byte 6 holds the form. The rest of the file stays valid, so nothing else can cause the
    // refusal.
    form[6] = 2;
    QTest::newRow("nvg: form 2") << form << "NVG: form 2 is not supported";
    for (qint16 type : { 1, 4 }) {
        TNvgBuilder b(2, { 0, 0, 16, 16 }, type);
        b.Fill(b.FlatPaint(0xFF)).Draw(b.Path(QByteArray("\x02", 1), { 0, 0 }));
        QTest::newRow(qPrintable(QStringLiteral("nvg: path data type %1").arg(type)))
            << b.Bytes() << QStringLiteral("NVG: path data type %1 cannot be drawn").arg(type);
    }
    {
        TNvgBuilder b;
        b.Command(12);
        QTest::newRow("nvg: unknown command") << b.Bytes() << "NVG: unknown command 12";
    }
    {
        TNvgBuilder b;
        // The paint is the only section in the file, so index 3 is out of range. The message gives
        // the index and the number of sections.
        b.Fill(b.FlatPaint(0xFF)).Draw(3);
        QTest::newRow("nvg: section index") << b.Bytes() << "NVG: a command names section 3 of 1";
    }
    {
        TNvgBuilder b;
        // The offset itself becomes section 0. It points far behind the end of this small file and
        // must be refused before anything is read there.
        b.ExtraOffset(60000).Fill(0);
        QTest::newRow("nvg: section outside")
            << b.Bytes() << "NVG: the section at byte 60000 lies outside the data";
    }
    {
        TNvgBuilder b;
        b.FlatPaint(0xFF);
        // Section 0 is the paint, so this offset is section 1. 65 is odd and cannot be the start
        // of an aligned section.
        b.ExtraOffset(65).Fill(1);
        QTest::newRow("nvg: unaligned section") << b.Bytes() << "NVG: the section at byte 65 is not aligned";
    }
    {
        TNvgBuilder b;
        b.Fill(b.RawSection(QByteArray("\5\0\0\0\0\0\0\0", 8)));
        QTest::newRow("nvg: fill paint type") << b.Bytes() << "NVG: fill paint type 5 is not valid";
    }
    {
        TNvgBuilder b;
        // 0x1A is 26. OpenVG's segment types end at 24, or 25 with the relative bit set, so 26 is
        // the first invalid value.
        b.Fill(b.FlatPaint(0xFF)).Draw(b.Path(QByteArray("\x02\x1A", 2), { 0, 0 }));
        QTest::newRow("nvg: segment byte") << b.Bytes() << "NVG: path segment 26 is not valid";
    }
    {
        QByteArray cut = NvgSquare();
        // The path is the section added last, so cutting the end of the file takes away
        // coordinates while the header and the commands stay whole.
        cut.truncate(cut.size() - 8);
        QTest::newRow("nvg: coordinates cut off") << cut << shortNvg;
    }
    QTest::newRow("nvg record: no drawing size")
        << TNvgTlvBuilder().Op(11).Bytes() << "NVG: the OpenVG record gives no drawing size";
    QTest::newRow("nvg record: destroy paint")
        << TNvgTlvBuilder().Op(26).U32(1).Bytes() << "NVG: unknown OpenVG call 26 at byte 52";
    // Byte 69 follows from the layout: the record starts at byte 52, as the row above shows, and
    // the first call takes one byte plus four floats, 52 + 1 + 16 = 69.
    QTest::newRow("nvg record: unknown call") << TNvgTlvBuilder().Op(0).Floats({ 0, 0, 1, 1 }).Op(40).Bytes()
                                              << "NVG: unknown OpenVG call 40 at byte 69";
    // 0x40000000 values of 4 bytes make 2^32 bytes, which becomes 0 in 32-bit arithmetic. A size
    // check calculated in that type would let the count pass.
    QTest::newRow("nvg record: count beyond the data")
        << TNvgTlvBuilder().Op(6).U32(1).U16(0x1A03).U32(0x40000000).Bytes() << shortNvg;
    // Segment type 12 is OpenVG's absolute cubic curve, which needs 6 coordinates. Here there are
    // 2.
    QTest::newRow("nvg record: path without its coordinates")
        << TNvgTlvBuilder().Op(15).U32(1).U16(1).U8(12).U16(2).Fixed({ 1, 2 }).Bytes()
        << "NVG: a path has fewer coordinates than its segments need";
}

void TestVectorIcon::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QCOMPARE(MessageOf([&] { VectorIconToSvg(bytes); }), message);
}

// Cut anywhere, a file either still gives a picture Qt reads or is refused with a message.
void TestVectorIcon::everyTruncationIsAnError()
{
    // This picture gathers payloads of different shapes, such as a gradient with a matrix and a
    // stop, a position list, text, animation timing and a path, so that the cuts fall inside each
    // of them.
    TSvgbBuilder b = Picture(0xCC);
    b.Element(40).Attribute(92).String("g").Attribute(123).Raw(QByteArray(24, '\0')).EndAttributes();
    b.Element(42).Attribute(84).Number(0).Attribute(81).Colour(0xFF0000).EndAttributes().Close().Close();
    b.Element(25).Attribute(49).U8(1).Number(1).EndAttributes().Text("hi").Close();
    b.Element(34).Attribute(110).U8(0).U8(1).U32(0).U32(0).Number(0).String("e").U16(0).U8(3).U8(0).U32(0);
    b.U32(0).U8(0).EndAttributes().Close();
    b.Element(30)
        .Attribute(0)
        .U8(1)
        .String("g")
        .Attribute(79)
        .Path({ 0, 1, 4 }, { 0, 0, 9, 9 })
        .EndAttributes();
    const QByteArray svgb = b.Close().End();
    TNvgBuilder n;
    const int ramp = n.Ramp({ { 0, 1, 0, 0, 1 }, { 1, 0, 0, 1, 1 } });
    n.Fill(n.LinearPaint({ 0, 0, 16, 0 }, { 1, 0, 0, 0, 1, 0 })).SetRamp(ramp);
    n.Command(8, 16 << 16, { 1, 2 }).Command(9, 0, { 2 }).Stroke(n.FlatPaint(0xFF));
    // The move, the relative line and the relative arc take 2 + 2 + 5 = 9 coordinates, and the
    // close takes none.
    n.Draw(n.Path(QByteArray("\x02\x05\x13\x00", 4), { 0, 0, 4, 4, 1, 1, 0, 2, 2 }), true, true);
    for (const QByteArray &whole : { svgb, n.Bytes() }) {
        // Both files must convert when whole. Otherwise the loop below could pass by refusing
        // everything for a reason unrelated to the cut.
        QVERIFY(QSvgRenderer(VectorIconToSvg(whole).Text).isValid());
        // Starts with no data at all and stops one byte short of the whole file. Any exception
        // other than QuillboxError ends the test as a failure.
        for (qsizetype size = 0; size < whole.size(); ++size) {
            try {
                const TVectorIconSvg svg = VectorIconToSvg(whole.left(size));
                QVERIFY2(QSvgRenderer(svg.Text).isValid(), qPrintable(QString::number(size)));
            } catch (const QuillboxError &error) {
                QVERIFY(!error.message().isEmpty());
            }
        }
    }
}

// The icon of the platform theme the NVG-CS layout is shown on, byte for byte.
void TestVectorIcon::nvgWorkedExample()
{
    const QByteArray bytes = QByteArray::fromHex(
        "6E7667023400000000000000000000000000000000000000000003000000804100000000000000000000104200008040"
        "00008040030078008C005000030000000000E50401000006020002070100000005000205050500000000000000000000"
        "000028000000000000000000000028000000D8FF0000000002000000F8FE9F4100000000F8FE9F418000204204000200"
        "00000000CDCC4C3ECDCC4C3ECDCC4C3E0000803F0000803F0000000000000000000000000000803F");
    // QByteArray::fromHex skips characters that are not hexadecimal without a word, so the length
    // check catches a slip in the digits above.
    QCOMPARE(bytes.size(), 184);
    // The path is 40 units wide and high, but the view box shows a 4 x 4 part of it starting at y
    // = 36; the shape is not clipped or scaled in the text. Its lines stay relative, as stored.
    // The stop colour 0.2 becomes 0.2 * 255 = 51, which is 33 in hexadecimal.
    QCOMPARE(Converted(bytes),
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\" viewBox=\"0 36 4 4\">\n"
            "  <defs>\n"
            "    <linearGradient id=\"g1\" gradientUnits=\"userSpaceOnUse\" x1=\"19.9995\" y1=\"0\" "
            "x2=\"19.9995\" y2=\"40.00049\">\n"
            "      <stop offset=\"0\" stop-color=\"#333333\" stop-opacity=\"0.8980392\"/>\n"
            "      <stop offset=\"1\" stop-color=\"#000000\" stop-opacity=\"0.8980392\"/>\n"
            "    </linearGradient>\n"
            "  </defs>\n"
            "  <path d=\"M 0 0 l 40 0 l 0 40 l -40 0 Z\" fill=\"url(#g1)\"/>\n"
            "</svg>\n"));
}

void TestVectorIcon::nvgCommandSections_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("body"); // the root's children

    const QString square = QStringLiteral("<path d=\"M 0 0 L 8 0 L 8 8 L 0 8 Z\" fill=\"#ff0000\"/>");
    // Both versions must give the same text. A reader that padded version 1, or failed to pad
    // version 2, would look for the commands in the wrong place.
    QTest::newRow("version 1: no padding") << NvgSquare(1) << square;
    QTest::newRow("version 2: padding") << NvgSquare(2) << square;
    {
        TNvgBuilder b; // two sections: even count, padded after the vector in version 2
        // The opacity is 128 / 255 = 0.5019608. The paint's own alpha of 0x10 would give about
        // 0.063 and is ignored.
        b.Fill(b.FlatPaint(0x00FF0010), 128).Draw(b.Path(QByteArray("\x02\x04\x00", 3), { 1, 1, 2, 2 }));
        QTest::newRow("the command's alpha, not the paint's")
            << b.Bytes() << "<path d=\"M 1 1 L 2 2 Z\" fill=\"#00ff00\" fill-opacity=\"0.5019608\"/>";
    }
    {
        TNvgBuilder b(2, { 0, 0, 16, 16 }, 2);
        // The values are multiples of 1/16, so 16-bit numbers hold them exactly: 1.25 is stored as
        // 20 and -3 as -48.
        b.Fill(b.FlatPaint(0xFF)).Draw(b.Path(QByteArray("\x02\x04", 2), { 0.5, 1.25, -3, 16 }));
        QTest::newRow("16-bit path data in sixteenths")
            << b.Bytes() << "<path d=\"M 0.5 1.25 L -3 16\" fill=\"#000000\"/>";
    }
    {
        TNvgBuilder b;
        // The low bit of a segment byte makes it relative, hence the mix of small and capital
        // letters. The four arc types differ in their flags: 0x12 gives 0 1, 0x14 gives 0 0, 0x17
        // gives 1 1 and 0x18 gives 1 0. The last byte, 1, is a close with the relative bit set and
        // still becomes Z.
        const QByteArray segments("\x03\x04\x07\x08\x0B\x0D\x0F\x11\x12\x14\x17\x18\x01", 13);
        QList<double> c;
        // The segments need exactly 42 coordinates. Numbering them 1 to 42 shows at once if a
        // segment takes too many or too few.
        for (int i = 1; i <= 42; ++i)
            c.append(i);
        b.Fill(b.FlatPaint(0xFF)).Draw(b.Path(segments, c));
        QTest::newRow("every segment, absolute and relative")
            << b.Bytes()
            << "<path d=\"m 1 2 L 3 4 h 5 V 6 q 7 8 9 10 c 11 12 13 14 15 16 t 17 18 s 19 20 21 22 "
               "A 23 24 25 0 1 26 27 A 28 29 30 0 0 31 32 a 33 34 35 1 1 36 37 A 38 39 40 1 0 41 42 Z\" "
               "fill=\"#000000\"/>";
    }
    {
        TNvgBuilder b;
        const int path = b.Path(QByteArray("\x02\x04", 2), { 0, 0, 4, 4 });
        b.Stroke(b.FlatPaint(0x0000FFFF), 128)
            .Command(9, 0, { 2 })
            .Command(10, 3 << 8 | 2)
            .Command(11, 0, { 10 });
        // Filling is switched off, and the text must say fill="none", because SVG fills a path in
        // black when the attribute is missing.
        b.Draw(path, false, true);
        QTest::newRow("stroke settings")
            << b.Bytes()
            << "<path d=\"M 0 0 L 4 4\" fill=\"none\" stroke=\"#0000ff\" stroke-opacity=\"0.5019608\" "
               "stroke-width=\"2\" stroke-linejoin=\"round\" stroke-linecap=\"square\" "
               "stroke-miterlimit=\"10\"/>";
    }
    {
        TNvgBuilder b;
        const int path = b.Path(QByteArray("\x02", 1), { 0, 0 });
        b.Fill(b.FlatPaint(0xFF));
        // The number shifted by 16 tells which values follow: 16 announces a translation of two
        // values, 18 a scale and a translation, 6 a scale and a shear, 0 and 24 all six, and 1
        // none.
        b.Command(8, 16 << 16, { 5, 6 }).Draw(path);
        b.Command(8, 18 << 16, { 2, 3, 5, 6 }).Draw(path);
        // The six values come as scale x, scale y, shear x, shear y and the translation, so 1 2 3
        // 4 5 6 becomes matrix(1 4 3 2 5 6). The result is the same after any earlier command, as
        // a new matrix replaces the old one instead of being multiplied with it.
        b.Command(8, 0, { 1, 2, 3, 4, 5, 6 }).Draw(path);
        b.Command(8, 24 << 16, { 1, 2, 3, 4, 5, 6 }).Draw(path);
        b.Command(8, 6 << 16, { 1, 2, 3, 4 }).Draw(path);
        b.Command(8, 1 << 16).Draw(path);
        // This draw neither fills nor strokes and must leave no path behind: seven draws give six
        // elements.
        b.Draw(path, false, false);
        const QString p = QStringLiteral("<path d=\"M 0 0\" fill=\"#000000\" transform=\"matrix(%1)\"/>\n  ");
        QTest::newRow("transformations replace each other")
            << b.Bytes()
            << p.arg("1 0 0 1 5 6") + p.arg("2 0 0 3 5 6") + p.arg("1 4 3 2 5 6") + p.arg("1 4 3 2 5 6")
                + p.arg("1 4 3 2 0 0") + QStringLiteral("<path d=\"M 0 0\" fill=\"#000000\"/>");
    }
    {
        TNvgBuilder b;
        const int path = b.Path(QByteArray("\x02", 1), { 0, 0 });
        const int fillRamp = b.Ramp({ { 0, 1, 0, 0, 1 }, { 1, 0, 0, 1, 0.5 } });
        const int strokeRamp = b.Ramp({ { 0.5, 0, 1, 0, 1 } }, 4);
        // The radial numbers are the centre, the focus and the radius, in that order. The
        // command's alpha is multiplied into the stops: 51 / 255 = 0.2, so a stop alpha of 1
        // becomes 0.2 and 0.5 becomes 0.1.
        b.Fill(b.RadialPaint({ 1, 2, 3, 4, 5 }, { 1, 0, 7, 0, 1, 8 }), 51).SetRamp(fillRamp);
        // The stroke takes its ramp from a second stroke command that names the ramp section,
        // whereas the fill above uses SetRamp. At full alpha the stop has no stop-opacity.
        b.Stroke(b.LinearPaint({ 0, 0, 1, 1 })).Stroke(strokeRamp);
        b.Draw(path, true, true);
        QTest::newRow("gradients with their ramps")
            << b.Bytes()
            << "<defs>\n"
               "    <radialGradient id=\"g1\" gradientUnits=\"userSpaceOnUse\" cx=\"1\" cy=\"2\" r=\"5\" "
               "fx=\"3\" "
               "fy=\"4\" gradientTransform=\"matrix(1 0 0 1 7 8)\">\n"
               "      <stop offset=\"0\" stop-color=\"#ff0000\" stop-opacity=\"0.2\"/>\n"
               "      <stop offset=\"1\" stop-color=\"#0000ff\" stop-opacity=\"0.1\"/>\n"
               "    </radialGradient>\n"
               "    <linearGradient id=\"g2\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\"1\" "
               "y2=\"1\">\n"
               "      <stop offset=\"0.5\" stop-color=\"#00ff00\"/>\n"
               "    </linearGradient>\n"
               "  </defs>\n"
               "  <path d=\"M 0 0\" fill=\"url(#g1)\" stroke=\"url(#g2)\"/>";
    }
}

void TestVectorIcon::nvgCommandSections()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, body);
    const QString text = Body(bytes);
    const QString root = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">\n  ");
    // The NVG root has a width and a height beside the view box, so kSvgRoot does not fit here.
    QCOMPARE(text, root + body + QStringLiteral("\n</svg>"));
    QVERIFY(QSvgRenderer(VectorIconToSvg(bytes).Text).isValid());
}

void TestVectorIcon::nvgRecord_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("body"); // inside the flip
    QTest::addColumn<QString>("defs"); // the gradients, "" for none
    QTest::addColumn<QStringList>("leftOut");

    // A 16 x 16 drawing whose path matrix flips y as the platform's engine records it.
    auto record = [] {
        TNvgTlvBuilder b;
        // 0x1100 is OpenVG's matrix mode and 0x1400 selects the path matrix, which the next call
        // then loads.
        b.Op(0).Floats({ 0, 0, 16, 16 }).Op(1).U16(0x1100).U16(0x1400);
        // The matrix comes column by column, as OpenVG stores it: the second column holds -1 and
        // the third a shift of 16, so y becomes 16 - y.
        b.Op(9).Floats({ 1, 0, 0, 0, -1, 0, 0, 16, 1 });
        // The handle 5 at the end is the path that the rows below append to and draw.
        b.Op(23).U32(0).U8(2).Floats({ 1, 0 }).U32(0).U32(0).U32(0).U32(5);
        return b;
    };
    const QString flip = QStringLiteral("transform=\"matrix(1 0 0 -1 0 16)\"");
    {
        TNvgTlvBuilder b = record();
        // Sets the colour of paint 1 and selects it for mode 2, which is filling in OpenVG; 1 is
        // stroking. The low byte 0x80 is the alpha, 128 / 255 = 0.5019608.
        b.Op(22).U32(1).Op(7).U32(1).U32(0xFF000080).Op(8).U32(1).U8(2);
        b.Op(15).U32(5).U16(5).U8(2).U8(4).U8(4).U8(4).U8(0).U16(8).Fixed({ 0, 0, 8, 0, 8, 8, 0, 8 });
        b.Op(16).U32(5).U16(2).Op(16).U32(5).U16(2); // the second draw finds the path emptied
        QTest::newRow("colour paint, even-odd by default")
            << b.Bytes()
            << "<path d=\"M 0 0 L 8 0 L 8 8 L 0 8 Z\" fill=\"#ff0000\" fill-opacity=\"0.5019608\" "
               "fill-rule=\"evenodd\" "
                + flip + "/>"
            << QString() << QStringList();
    }
    {
        TNvgTlvBuilder b = record();
        // Paint 2 is described by OpenVG parameters: 0x1A00 with 0x1B01 makes it a linear gradient
        // and 0x1A04 sets its end points. The ramp 0x1A03 below has ten floats, which is two stops
        // of an offset and four colour parts.
        b.Op(22).U32(2).Op(4).U32(2).U16(0x1A00).U16(0x1B01).Op(6).U32(2).U16(0x1A04).U32(4).Floats(
            { 0, 0, 16, 0 });
        b.Op(6).U32(2).U16(0x1A03).U32(10).Floats({ 0, 1, 0, 0, 1, 1, 0, 0, 1, 1 });
        // The matrix mode changes to 0x1402, the fill paint matrix, before the translation by 2
        // and 3. The next line changes it back. Without these switches the shift would reach the
        // path matrix that holds the flip.
        b.Op(4).U32(2).U16(0x1A02).U16(0x1C02).Op(1).U16(0x1100).U16(0x1402).Op(14).Floats({ 2, 3 });
        // 0x1101 with 0x1901 sets the non-zero fill rule. That is SVG's default, so the path has
        // no fill-rule attribute, unlike the one in the first row.
        b.Op(1).U16(0x1100).U16(0x1400).Op(8).U32(2).U8(3).Op(1).U16(0x1101).U16(0x1901);
        b.Op(18).U32(5).Floats({ 1, 2, 3, 4 }).Op(16).U32(5).U16(2);
        QTest::newRow("gradient paint and shapes")
            << b.Bytes() << "<path d=\"M 1 2 h 3 v 4 h -3 Z\" fill=\"url(#g1)\" " + flip + "/>"
            << "<linearGradient id=\"g1\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\"16\" "
               "y2=\"0\" "
               "gradientTransform=\"matrix(1 0 0 1 2 3)\" spreadMethod=\"reflect\">\n"
               "      <stop offset=\"0\" stop-color=\"#ff0000\"/>\n"
               "      <stop offset=\"1\" stop-color=\"#0000ff\"/>\n"
               "    </linearGradient>"
            << QStringList();
    }
    {
        TNvgTlvBuilder b = record();
        // The stroke settings are OpenVG parameters: 0x1110 is the line width, 0x1111 with 0x1701
        // a round cap, 0x1112 with 0x1802 a bevel join, and 0x1114 the dash pattern.
        b.Op(2).U16(0x1110).Floats({ 2.5 }).Op(1).U16(0x1111).U16(0x1701).Op(1).U16(0x1112).U16(0x1802);
        b.Op(3).U16(0x1114).U16(2).Floats({ 1, 2 }).Op(8).U32(0).U8(1);
        // The second shape is an ellipse given by its centre and its full size, so 8 x 4 around
        // 8,8 has radii 4 and 2 and starts at 12,8.
        b.Op(21).U32(5).Floats({ 0, 0, 4, 4 }).Op(19).U32(5).Floats({ 8, 8, 8, 4 });
        // The corners ask for an arc width of 20 on a rectangle 10 wide. The width is limited to
        // 10, so the radii are 5 and 1. The straight parts are then 10 - 2 * 5 = 0 across and 6 -
        // 2 * 1 = 4 down, hence h 0 and v 4.
        b.Op(20).U32(5).Floats({ 0, 0, 10, 6, 20, 2 }).Op(18).U32(5).Floats({ 0, 0, 0, 5 }); // no area:
                                                                                             // nothing
        b.Op(29).U32(0).U32(1).U32(1).U8(0).U32(9).Op(32).U32(9).U32(4).U32(0).U32(0).U32(0).U32(1).U32(1);
        b.U32(4).U32(0).Op(30).U32(9).Op(36);
        b.Op(16).U32(5).U16(1);
        QTest::newRow("stroke settings, utility shapes, images left out")
            << b.Bytes()
            << "<path d=\"M 0 0 L 4 4 M 12 8 A 4 2 0 0 1 4 8 A 4 2 0 0 1 12 8 Z M 5 0 h 0 a 5 1 0 0 1 5 1 v "
               "4 "
               "a 5 1 0 0 1 -5 1 h 0 a 5 1 0 0 1 -5 -1 v -4 a 5 1 0 0 1 5 -1 Z\" fill=\"none\" "
               "stroke=\"#000000\" "
               "stroke-width=\"2.5\" stroke-linejoin=\"bevel\" stroke-linecap=\"round\" "
               "stroke-dasharray=\"1,2\" "
                + flip + "/>"
            << QString() << QStringList { "image" };
    }
}

void TestVectorIcon::nvgRecord()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, body);
    QFETCH(QString, defs);
    QFETCH(QStringList, leftOut);
    const TVectorIconSvg svg = VectorIconToSvg(bytes);
    const QString text = QString::fromUtf8(svg.Text);
    if (defs.isEmpty())
        QVERIFY(!text.contains(QStringLiteral("<defs>")));
    else
        QVERIFY2(text.contains(QStringLiteral("  <defs>\n    ") + defs + QStringLiteral("\n  </defs>\n")),
            qPrintable(text));
    // This outer group turns OpenVG's upward y axis into SVG's downward one. The recorded path
    // matrix flips as well, so the two cancel out: y = 4 becomes 12 and then 4 again.
    const qsizetype start = text.indexOf(QStringLiteral("<g transform=\"matrix(1 0 0 -1 0 16)\">"));
    QVERIFY2(
        text.contains(QStringLiteral("width=\"16\" height=\"16\" viewBox=\"0 0 16 16\"")), qPrintable(text));
    QVERIFY2(start > 0, qPrintable(text));
    const qsizetype from = text.indexOf(u'\n', start) + 1;
    // Takes the lines between the group's opening tag and its closing tag. The gradients are
    // written elsewhere and were checked above.
    QCOMPARE(text.mid(from, text.indexOf(QStringLiteral("\n  </g>")) - from).trimmed(), body);
    QCOMPARE(svg.LeftOut, leftOut);
    QVERIFY(QSvgRenderer(svg.Text).isValid());
}

void TestVectorIcon::drawsWhereTheShapesAre_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("binary SVG") << Picture()
                                       .Element(33)
                                       .Attribute(26)
                                       .Number(8)
                                       .Attribute(27)
                                       .Number(8)
                                       .Attribute(0)
                                       .U8(0)
                                       .Colour(0xFF0000)
                                       .EndAttributes()
                                       .Close()
                                       .End();
    QTest::newRow("binary SVG, float and BGR") << Picture(0xCC)
                                                      .Element(30)
                                                      .Attribute(0)
                                                      .U8(0)
                                                      .Colour(0xFF0000)
                                                      .Attribute(79)
                                                      .Path({ 0, 1, 1, 1, 4 }, { 0, 0, 8, 0, 8, 8, 0, 8 })
                                                      .EndAttributes()
                                                      .Close()
                                                      .End();
    QTest::newRow("NVG-CS") << NvgSquare();
    TNvgTlvBuilder b;
    // No matrix mode is set here, unlike in nvgRecord_data. The load relies on the path matrix
    // being the current one at the start, which is OpenVG's default.
    b.Op(0).Floats({ 0, 0, 16, 16 }).Op(9).Floats({ 1, 0, 0, 0, -1, 0, 0, 16, 1 });
    b.Op(22).U32(1).Op(7).U32(1).U32(0xFF0000FF).Op(8).U32(1).U8(2);
    b.Op(18).U32(5).Floats({ 0, 0, 8, 8 }).Op(16).U32(5).U16(2);
    QTest::newRow("NVG-TLV") << b.Bytes();
}

// A red square in the top left quarter of a 16 x 16 icon comes out there, in red, upright.
void TestVectorIcon::drawsWhereTheShapesAre()
{
    QFETCH(QByteArray, bytes);
    // The 16-unit icon is drawn 32 pixels wide, two pixels to a unit, so the square should cover
    // pixels 0 to 15 in both directions.
    const QImage image = RenderSvg(VectorIconToSvg(bytes).Text, 32);
    QVERIFY(!image.isNull());
    // A swapped byte order would give blue here. The two empty pixels below lie to the right of
    // the square and under it, so a mirrored or upside-down picture fails.
    QCOMPARE(image.pixel(4, 4), qRgb(255, 0, 0));
    QCOMPARE(qAlpha(image.pixel(20, 4)), 0);
    QCOMPARE(qAlpha(image.pixel(4, 20)), 0);
    // The edges of the square fall on pixel borders, so no partly covered pixels add to the count
    // of 256.
    QCOMPARE(CoveredPixels(image), 16 * 16);
}

// Commands that draw one large section over and over would make text without end; the text of
// one picture is held to a budget proportional to the data.
void TestVectorIcon::growthIsBounded()
{
    TNvgBuilder b;
    // 4000 line segments use the 8000 coordinates. Written out, one such path takes about 4000 *
    // 10 characters, or 40 KB, so the 2000 draws below would come to about 80 MB.
    const int path = b.Path(QByteArray(4000, '\x04'), QList<double>(8000, 1.5));
    b.Fill(b.FlatPaint(0xFF));
    for (int i = 0; i < 2000; ++i)
        b.Draw(path);
    const QByteArray bytes = b.Bytes();
    // Makes sure that the input itself is small, so the refusal comes from the growth of the text.
    QVERIFY(bytes.size() < 65536);
    QCOMPARE(
        MessageOf([&] { VectorIconToSvg(bytes); }), QStringLiteral("The picture is too large to convert"));
}

// Drawing with Qt Svg, text elements above all, needs a GUI application object, so the version
// without one would not do here.
QTEST_MAIN(TestVectorIcon)
#include "tst_vectoricon.moc"
