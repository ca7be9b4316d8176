// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The image pages of the file contents window opened as a user opens them, pictures and all: the
// MIF page of 1,500 real theme icons (NVG and binary SVG), the same icons as SVG text, the MBM page
// of the largest bitmaps of the corpus, and the Resources and Application icons tabs of a real
// theme, each made, shown and drawn once. Beside them, the same pages scrolled through to their end,
// which draws every picture once. Real files come from the shared corpus (QUILLBOX_CORPUS names
// another copy, for a build of an older checkout measured on the same bytes).
//
//   bench_pictures        Google Benchmark runs (milliseconds), after the cores and the load

#include "app/contents/filecontents.h"
#include "app/settings/folders.h"
#include "formats/mif.h"
#include "formats/vectoricon.h"
#include "sis/contentstree.h"
#include "support/formatsmif.h"
#include "support/workingcopy.h"
#include "ui/contents/filecontentspages.h"
#include "ui/skin/skinappiconstab.h"
#include "ui/skin/skinitemlist.h"
#include "ui/skin/skinpage.h"
#include "ui/skin/skinrestab.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QListWidget>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kEntries = 1500;
constexpr int kPageWidth = 660;
constexpr int kPageHeight = 460;

QString corpus(const char *relative)
{
    const QString root = qEnvironmentVariable("QUILLBOX_CORPUS");
    return (root.isEmpty() ? QStringLiteral(QUILLBOX_SOURCE_DIR "/../shared/corpus") : root) + u'/'
        + QLatin1String(relative);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char *const kThemeMif
    = "mif/SymbianSource__oss.FCL.sf.mw.uiresources/skins__Symbian__srcdata__themepackage.mif";
const char *const kThemePackage
    = "sis/SymbianSource__oss.FCL.sf.mw.uiresources/skins__Symbian__srcdata__themepackage.sis";
const char *const kLargeMbm = "mbm/SymbianSource__oss.FCL.sf.os.graphics/"
                              "windowing__windowserver__test__t_integ__data__mbm__multi_clock_frame.mbm";

// The data of every icon of the theme (links left out), as many times over as make kEntries; as
// SVG text when asked.
QByteArray themeIcons(bool asSvgText)
{
    QByteArray source = readFile(corpus(kThemeMif));
    QBuffer stream(&source);
    stream.open(QIODevice::ReadOnly);
    TMifEntries mif;
    mif.LoadFromStream(&stream);
    QList<QByteArray> icons;
    for (int i = 0; i < mif.Count(); ++i) {
        if (mif.Entry(i).IsLink)
            continue;
        QBuffer data;
        data.open(QIODevice::ReadWrite);
        mif.ExtractEntry(i, data);
        if (!asSvgText) {
            icons << data.data();
            continue;
        }
        try {
            icons << VectorIconToSvg(data.data()).Text;
        } catch (...) {
        }
    }
    QList<MifItem> items;
    for (int i = 0; !icons.isEmpty() && i < kEntries; ++i)
        items << MifItem { MifRecord(icons.at(i % icons.size())) };
    return MakeMif(2, items);
}

// Shows the page at the window's size and draws it once, as the window opens it.
void showAndDraw(QWidget &page)
{
    page.resize(kPageWidth, kPageHeight);
    page.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(page.grab());
}

// Scrolls the list a page at a time to its end, drawing each page as a user paging down sees it.
void scrollThrough(QListWidget &list)
{
    QScrollBar *bar = list.verticalScrollBar();
    for (int at = 0;; at += std::max(1, bar->pageStep())) {
        bar->setValue(std::min(at, bar->maximum()));
        benchmark::DoNotOptimize(list.viewport()->grab());
        if (at >= bar->maximum())
            break;
    }
}

void imagePage(
    benchmark::State &state, const QByteArray &bytes, TImageListContents::Kind kind, bool scrollAll)
{
    if (bytes.isEmpty()) {
        state.SkipWithError("the corpus is missing");
        return;
    }
    for (auto _ : state) {
        QByteArray copy = bytes;
        QBuffer stream(&copy);
        stream.open(QIODevice::ReadWrite);
        TFileContents file(stream, nullptr, false);
        TImageListPage page(file, kind, nullptr);
        showAndDraw(page);
        if (scrollAll)
            scrollThrough(*page.List());
        state.counters["items"] = double(page.List()->count());
    }
}

void BM_MifPageThemeIcons(benchmark::State &state)
{
    static const QByteArray mif = themeIcons(false);
    imagePage(state, mif, TImageListContents::Mif, false);
}

void BM_MifPageSvgText(benchmark::State &state)
{
    static const QByteArray mif = themeIcons(true);
    imagePage(state, mif, TImageListContents::Mif, false);
}

void BM_MifPageEveryPictureDrawn(benchmark::State &state)
{
    static const QByteArray mif = themeIcons(false);
    imagePage(state, mif, TImageListContents::Mif, true);
}

void BM_MbmPage(benchmark::State &state)
{
    static const QByteArray mbm = readFile(corpus(kLargeMbm));
    imagePage(state, mbm, TImageListContents::Mbm, false);
}

// The theme's skin in the file contents window, one of its tabs shown (and scrolled through).
void skinTab(benchmark::State &state, bool appIcons, bool scrollAll)
{
    static const QByteArray package = readFile(corpus(kThemePackage));
    if (package.isEmpty()) {
        state.SkipWithError("the corpus is missing");
        return;
    }
    QTemporaryDir temp;
    for (auto _ : state) {
        TestWorkingCopy copy(package);
        TSISFileDescription *skin = nullptr;
        for (TSISFileDescription *entry : tree::BlockEntries(copy.top().InstallBlock))
            if (entry->Target.Text.endsWith(QStringLiteral(".skn"), Qt::CaseInsensitive))
                skin = entry;
        const QString path = temp.filePath(QStringLiteral("skin.skn"));
        QFile::remove(path);
        copy.contents().ExtractEntry(*skin, path);
        QFile stream(path);
        stream.open(QIODevice::ReadWrite);
        TFileContents file(stream, skin, false);
        file.SetPackage(&copy.contents(), temp.path() + u'/');
        std::unique_ptr<TContentsPage> page(CreateContentsPage(TContentPage::Skin, file, nullptr));
        auto *skinPage = qobject_cast<TSkinPage *>(page.get());
        QWidget *tab = appIcons ? static_cast<QWidget *>(skinPage->AppIconsTab()) : skinPage->ResTab();
        skinPage->Tabs()->setCurrentWidget(tab);
        showAndDraw(*page);
        QListWidget *list = appIcons ? static_cast<QListWidget *>(skinPage->AppIconsTab()->List())
                                     : skinPage->ResTab()->List();
        if (scrollAll)
            scrollThrough(*list);
        state.counters["items"] = double(list->count());
    }
}

void BM_SkinResourcesTab(benchmark::State &state)
{
    skinTab(state, false, false);
}

void BM_SkinResourcesTabScrolled(benchmark::State &state)
{
    skinTab(state, false, true);
}

void BM_SkinAppIconsTab(benchmark::State &state)
{
    skinTab(state, true, false);
}

void BM_SkinAppIconsTabScrolled(benchmark::State &state)
{
    skinTab(state, true, true);
}

// Medians of single runs: one run is one page opened as a user opens it, each from a fresh page.
void Medians(benchmark::internal::Benchmark *run)
{
    run->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
}

void MediansScrolled(benchmark::internal::Benchmark *run)
{
    run->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(BM_MifPageThemeIcons)->Apply(Medians);
BENCHMARK(BM_MifPageSvgText)->Apply(Medians);
BENCHMARK(BM_MifPageEveryPictureDrawn)->Apply(MediansScrolled);
BENCHMARK(BM_MbmPage)->Apply(Medians);
BENCHMARK(BM_SkinResourcesTab)->Apply(Medians);
BENCHMARK(BM_SkinResourcesTabScrolled)->Apply(MediansScrolled);
BENCHMARK(BM_SkinAppIconsTab)->Apply(Medians);
BENCHMARK(BM_SkinAppIconsTabScrolled)->Apply(MediansScrolled);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The skin pages name items from the skin items database the build lays in its Depot folder.
    SetAppFolders(ComputeFolders(QCoreApplication::applicationDirPath() + QStringLiteral("/..")));
    QFile loadFile(QStringLiteral("/proc/loadavg"));
    const QByteArray load
        = loadFile.open(QIODevice::ReadOnly) ? loadFile.readAll().trimmed() : QByteArray("?");
    std::printf("cores: %d, load average: %s\n", QThread::idealThreadCount(), load.constData());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
