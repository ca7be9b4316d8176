// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "fuzzpackage.h"

#include "app/cli/batch.h"
#include "app/inspect/summary.h"
#include "fuzzsupport.h"
#include "pkg/generator.h"
#include "sis/contentstree.h"
#include "sis/extract.h"
#include "sis/sisfile.h"

#include <QBuffer>

// The results are dropped; the calls are made only to run the code on whatever the package holds.
// Row texts are made for each controller of the tree, the PKG text once from the top.
void FuzzListController(TSISController &top)
{
    for (TSISController *controller : tree::SubtreeControllers(top)) {
        SummarizeController(*controller);
        controller->PackageName();
        controller->CombinedCapabilities();
        for (TSISFileDescription *entry : tree::ControllerEntries(*controller)) {
            FileRowTitle(*entry, tree::IsLogoEntry(*entry));
            OperationText(*entry);
            ExtractionHostName(*entry);
            FileOptionsText(*entry);
            PkgSourceName(*entry);
            tree::BlockLanguage(*entry);
        }
    }
    GeneratePkgText(top);
}

void FuzzFollowPackage(TSISFile &package)
{
    // The listing runs outside FuzzRun, unlike the steps below.
    FuzzListController(package.Contents().Controller());
    FuzzRun([&] {
        TSISDataExtractStruct settings;
        settings.Subfolders = true;
        settings.path = FuzzScratchFolder();
        ExtractAll(package, settings, true);
    });
    // Extracts a second time with embedded packages kept as packages. Settings and scratch folder
    // are made anew, so nothing carries over from the first pass.
    FuzzRun([&] {
        TSISDataExtractStruct settings;
        settings.EmbeddedAsPackages = true;
        settings.path = FuzzScratchFolder();
        ExtractAll(package, settings, true);
    });
    // The buffer must be open before the save writes to it, and its content is dropped afterwards.
    FuzzRun([&] {
        QBuffer saved;
        saved.open(QIODevice::WriteOnly);
        package.SaveToStream(saved);
    });
}
