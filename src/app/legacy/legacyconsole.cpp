// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/legacy/legacyconsole.h"

#include "app/legacy/legacydocument.h"
#include "legacy/legacystructure.h"

namespace {

TStructureNode node(const TLegacyField &field)
{
    TStructureNode result { field.Line(), {} };
    for (const TLegacyField &child : field.children)
        result.children.append(node(child));
    return result;
}

} // namespace

QList<TStructureNode> LegacyStructureNodes(const TLegacyPackage &package)
{
    return { node(LegacyStructure(package)) };
}

TConsoleOutput LegacyHashCommand(const TConsoleCommand &command, bool fileSelected)
{
    // What does not depend on the file is answered as for any package.
    TConsoleOutput output = HashCommand(command, true, nullptr);
    if (output.handled && fileSelected)
        output.lines = QStringList { LegacyNoDigestMessage() };
    return output;
}
