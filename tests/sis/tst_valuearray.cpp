// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The arrays of plain values (name lists, the language list, properties): what each reads from
// well-formed and damaged bytes, that what was read damaged is written back as read, that what
// is written reads back the same, and that writing leaves the model as it was.

#include "sis/languages.h"
#include "sis/properties.h"
#include "sis/strings.h"
#include "support/testbytes.h"

#include <QBuffer>
#include <QTest>
#include <memory>

namespace {

// One of the three fields, read and written alike, and its values as text.
class TArrayUnderTest
{
public:
    virtual ~TArrayUnderTest() = default;
    virtual TSISField &Field() = 0;
    virtual QString Values() const = 0;
    // The type word that precedes the field's length in a package.
    virtual quint32 TypeWord() const = 0;

    void Read(const QByteArray &field)
    {
        QByteArray bytes = field;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(4);
        Field().ReadFrom(buffer, 4);
    }
    QByteArray Written()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Field().WriteTo(buffer);
        return bytes;
    }
};

class TStrings : public TArrayUnderTest
{
public:
    TSISField &Field() override { return m_array; }
    QString Values() const override { return m_array.ToList().join(QLatin1Char('|')); }
    quint32 TypeWord() const override { return FieldType::Array; }

private:
    TSISStringArray m_array;
};

class TLanguages : public TArrayUnderTest
{
public:
    TSISField &Field() override { return m_languages; }
    QString Values() const override
    {
        QStringList codes;
        for (quint32 code : m_languages.Codes())
            codes << QString::number(code);
        return codes.join(QLatin1Char(','));
    }
    quint32 TypeWord() const override { return FieldType::SupportedLanguages; }

private:
    TSISSupportedLanguages m_languages;
};

class TPropertyArray : public TArrayUnderTest
{
public:
    TSISField &Field() override { return m_array; }
    QString Values() const override
    {
        QStringList pairs;
        for (int i = 0; i < m_array.Count(); ++i)
            pairs << QStringLiteral("%1=%2").arg(m_array.Items(i).Key).arg(m_array.Items(i).Value);
        return pairs.join(QLatin1Char(','));
    }
    quint32 TypeWord() const override { return FieldType::Array; }

private:
    TSISPropertiesArray m_array;
};

std::unique_ptr<TArrayUnderTest> arrayOf(const QString &kind)
{
    if (kind == QLatin1String("strings"))
        return std::make_unique<TStrings>();
    if (kind == QLatin1String("languages"))
        return std::make_unique<TLanguages>();
    return std::make_unique<TPropertyArray>();
}

// An Array field (type word, length, content), or the languages field holding one.
QByteArray arrayField(quint32 type, const QByteArray &content)
{
    return Words({ type, content.size() }) + content;
}

QByteArray languagesField(const QByteArray &arrayContent)
{
    return arrayField(FieldType::SupportedLanguages, arrayField(FieldType::Array, arrayContent));
}

// "ab" and "c" as String elements, padded.
const QByteArray kAb = QByteArray::fromHex("04000000 61006200");
const QByteArray kC = QByteArray::fromHex("02000000 6300 0000");

} // namespace

class TestValueArray : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readWriteRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("keptAsRead");
        QTest::addColumn<QByteArray>("written"); // empty: the bytes read

        const quint32 array = FieldType::Array;
        QTest::newRow("strings") << "strings" << arrayField(array, Words({ 1 }) + kAb + kC) << "ab|c" << false
                                 << QByteArray();
        QTest::newRow("no strings") << "strings" << arrayField(array, Words({ 1 })) << "" << false
                                    << QByteArray();
        // Only the element type word is lost: nothing to keep.
        QTest::newRow("no strings of another type") << "strings" << arrayField(array, Words({ 11 })) << ""
                                                    << false << arrayField(array, Words({ 1 }));
        QTest::newRow("strings of another type")
            << "strings" << arrayField(array, Words({ 11 }) + kAb) << "" << true << QByteArray();
        QTest::newRow("odd string length")
            << "strings" << arrayField(array, Words({ 1, 3, 0x620061 })) << "a" << true << QByteArray();
        QTest::newRow("string past the array")
            << "strings" << arrayField(array, Words({ 1, 40, 0x620061 })) << "" << true << QByteArray();

        QTest::newRow("languages") << "languages" << languagesField(Words({ 11, 4, 1, 4, 2 })) << "1,2"
                                   << false << QByteArray();
        QTest::newRow("language element of 8 bytes")
            << "languages" << languagesField(Words({ 11, 8, 3, 0, 4, 2 })) << "3,2" << true << QByteArray();
        // An empty list of another element type would be written as English: it is kept.
        QTest::newRow("no languages of another type")
            << "languages" << languagesField(Words({ 1 })) << "" << true << QByteArray();
        QTest::newRow("no languages") << "languages" << languagesField(Words({ 11 })) << "" << false
                                      << languagesField(Words({ 11, 4, 1 }));
        QTest::newRow("language array past its field")
            << "languages" << arrayField(FieldType::SupportedLanguages, Words({ array, 40, 11, 4, 1 })) << ""
            << true << QByteArray();

        QTest::newRow("properties") << "properties" << arrayField(array, Words({ 20, 8, 1, -2, 8, 3, 4 }))
                                    << "1=-2,3=4" << false << QByteArray();
        QTest::newRow("property element of 12 bytes")
            << "properties" << arrayField(array, Words({ 20, 12, 1, 2, 9, 8, 3, 4 })) << "1=2,3=4" << true
            << QByteArray();
        QTest::newRow("property cut short") << "properties" << arrayField(array, Words({ 20, 8, 1, 2, 4, 3 }))
                                            << "1=2" << true << QByteArray();
        QTest::newRow("no properties of another type") << "properties" << arrayField(array, Words({ 21 }))
                                                       << "" << false << arrayField(array, Words({ 20 }));
    }

    void readWriteRead()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, field);
        QFETCH(QString, values);
        QFETCH(bool, keptAsRead);
        QFETCH(QByteArray, written);
        auto read = arrayOf(kind);
        read->Read(field);
        QCOMPARE(read->Values(), values);
        QCOMPARE(read->Field().ReadDamaged(), keptAsRead);

        const QByteArray out = read->Written();
        QCOMPARE(out.toHex(' '), (written.isEmpty() ? field : written).toHex(' '));
        QCOMPARE(quint64(out.size()), read->Field().TotalSize());
        // Writing, and asking whether the bytes kept are still current, change nothing.
        read->Field().KeptBytesCurrent();
        QCOMPARE(read->Values(), values);

        auto back = arrayOf(kind);
        back->Read(out);
        QCOMPARE(back->Written().toHex(' '), out.toHex(' '));
        if (!keptAsRead && !(kind == QLatin1String("languages") && values.isEmpty()))
            QCOMPARE(back->Values(), values);
    }

    // A list changed after it was read damaged is written from the model, which holds only what
    // could be read.
    void changedAfterDamage()
    {
        TLanguages languages;
        languages.Read(languagesField(Words({ 11, 8, 3, 0 })));
        QVERIFY(languages.Field().ReadDamaged());
        auto &field = static_cast<TSISSupportedLanguages &>(languages.Field());
        field.Add(5);
        QVERIFY(!field.KeptBytesCurrent());
        TUnreadWriteScope acceptLoss(true);
        QCOMPARE(languages.Written().toHex(' '), languagesField(Words({ 11, 4, 3, 4, 5 })).toHex(' '));
        QCOMPARE(languages.Values(), QStringLiteral("3,5"));
    }
};

QTEST_GUILESS_MAIN(TestValueArray)
#include "tst_valuearray.moc"
