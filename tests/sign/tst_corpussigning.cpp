// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Signatures of real packages made by other tools, and signing real packages.

#include "base/error.h"
#include "keyfixtures.h"
#include "sign/privatekey.h"
#include "sign/signing.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/corpusdamaged.h"
#include "support/testpaths.h"
#include "writtenchains.h"
#include "x509/x509.h"

#include <QBuffer>
#include <QFile>
#include <QtTest>
#include <openssl/core_names.h>

using namespace written_chains;

namespace {

struct SignedPackage
{
    QString path;
    qint64 bytes = 0;
    int embedded = 0;
};

// Packages signed with RSA or DSA over SHA-1, from the corpus index.
QList<SignedPackage> signedPackages()
{
    QFile index(CorpusPath(QStringLiteral("SIS_INDEX.tsv")));
    if (!index.open(QIODevice::ReadOnly))
        return {};
    QList<SignedPackage> packages;
    index.readLine();
    while (!index.atEnd()) {
        const QList<QByteArray> c = index.readLine().split('\t');
        if (c.size() < 19 || c[2] != "sis9" || c[13].toInt() == 0 || !c[18].trimmed().isEmpty())
            continue;
        const QList<QByteArray> algorithms = c[14].split(',');
        if (std::any_of(algorithms.begin(), algorithms.end(),
                [](const QByteArray &a) { return a != "rsa-sha1" && a != "dsa-sha1"; }))
            continue;
        packages.append({ QString::fromUtf8(c[0]), c[1].toLongLong(), c[10].toInt() });
    }
    return packages;
}

struct OpenPackage
{
    QByteArray bytes;
    QBuffer a, b;
    TSISFile file;

    explicit OpenPackage(const QByteArray &contents)
        : bytes(contents)
    {
        a.setData(bytes);
        a.open(QIODevice::ReadWrite);
        b.open(QIODevice::ReadWrite);
        file.LoadWorkingCopy(&a, &b);
    }
};

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<TSISController *> allControllers(TSISController &top)
{
    QList<TSISController *> all { &top };
    for (qsizetype i = 0; i < all.size(); ++i)
        all += all[i]->EmbeddedControllers();
    return all;
}

QList<WrittenChain> chainsIn(TSISController &top, TSISController &c)
{
    return &c == &top ? writtenChains(top) : writtenChainsOfEmbedded(top, c);
}

} // namespace

class TestCorpusSigning : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The bytes this program takes as signed are those that makesis and signsis signed: the real
    // signatures verify over them, and each chain's certificate is parsed.
    void realSignaturesVerifyOverTheSignedBytes()
    {
        REQUIRE_CORPUS();
        const QList<SignedPackage> packages = signedPackages();
        QVERIFY2(packages.size() > 300, "the corpus index lists the signed packages");
        int chains = 0, verified = 0;
        QStringList failures;
        QStringList unreadable;
        for (const SignedPackage &package : packages) {
            std::unique_ptr<OpenPackage> open;
            try {
                open = std::make_unique<OpenPackage>(fileBytes(CorpusPath(package.path)));
            } catch (const QuillboxError &e) {
                QVERIFY2(!e.message().isEmpty(), qPrintable(package.path));
                unreadable << package.path;
                continue;
            }
            TSISController &top = open->file.Contents().Controller();
            for (TSISController *c : allControllers(top)) {
                const QList<WrittenChain> written = chainsIn(top, *c);
                QCOMPARE(written.size(), c->Signatures.Count());
                for (int i = 0; i < written.size(); ++i) {
                    const TSISCertificateChain &chain = c->Signatures.Item(i).CertificateChain;
                    QVERIFY(chain.Certificate);
                    QCOMPARE(chain.Certificate->certificate.serialNumber.isEmpty(), false);
                    ++chains;
                    if (fixtures::verify(written[i].certificate, QString::fromLatin1(written[i].algorithm),
                            written[i].signature, written[i].signedData))
                        ++verified;
                    else
                        failures << package.path;
                }
            }
        }
        qInfo("%d of %d real signatures verify", verified, chains);
        // Of the damaged packages only one is listed as signed.
        QCOMPARE(SortedFileNames(unreadable),
            QStringList { "installationservices__swi__test__tsisfile__data__files__panic47.sis" });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }

    // A real package with an embedded package: signing the embedded one keeps its own earlier
    // signatures valid and drops the top level's; after saving and reloading everything verifies.
    void signingARealPackageSurvivesSaving()
    {
        REQUIRE_CORPUS();
        const QList<SignedPackage> packages = signedPackages();
        const auto it = std::find_if(packages.begin(), packages.end(),
            [](const SignedPackage &p) { return p.embedded > 0 && p.bytes < 400000; });
        QVERIFY(it != packages.end());
        fixtures::Pkey pkey = fixtures::rsaKey(2048);
        const QByteArray cert = fixtures::selfSignedCertificate(pkey.get());
        TPrivateKey key;
        key.keyBytes = fixtures::keyFile(pkey.get(), fixtures::KeyForm::Der, {});
        key.keyType = kKeyTypeRSA;

        OpenPackage open(fileBytes(CorpusPath(it->path)));
        TSISController &top = open.file.Contents().Controller();
        TSISController *embedded = top.EmbeddedControllers().value(0);
        QVERIFY(embedded);
        const int before = embedded->Signatures.Count();
        SignController(*embedded, key, cert);
        QCOMPARE(top.Signatures.Count(), 0);
        SignController(top, key, cert);

        QBuffer saved;
        saved.open(QIODevice::ReadWrite);
        open.file.SaveToStream(saved);
        OpenPackage reopened(saved.data());
        TSISController &top2 = reopened.file.Contents().Controller();
        TSISController *embedded2 = top2.EmbeddedControllers().value(0);
        QCOMPARE(top2.Signatures.Count(), 1);
        QCOMPARE(embedded2->Signatures.Count(), before + 1);
        const QList<WrittenChain> embeddedChains = writtenChainsOfEmbedded(top2, *embedded2);
        const WrittenChain &mine = embeddedChains.last();
        QVERIFY(fixtures::verify(
            mine.certificate, QString::fromLatin1(mine.algorithm), mine.signature, mine.signedData));
        const WrittenChain topChain = writtenChains(top2).value(0);
        QVERIFY(fixtures::verify(topChain.certificate, QString::fromLatin1(topChain.algorithm),
            topChain.signature, topChain.signedData));
    }
};

CORPUS_TEST_GUILESS_MAIN(TestCorpusSigning)
#include "tst_corpussigning.moc"
