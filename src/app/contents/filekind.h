// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// What kind of file a file entry installs, as the file list shows it with an icon: told by the
// extension of its target (the MIME type for a logo or a target without one), a text message by
// its operation and an executable of another name by its capabilities.

#include <QString>

class TSISFileDescription;

enum class TFileKind { Executable, Library, Image, Skin, Resource, Text, Package, Other };

TFileKind FileKindOf(const TSISFileDescription &entry);
TFileKind FileKindOf(const QString &target, const QString &mimeType, quint32 operation, quint32 capabilities);
// The picture of the kind, a resource path (":/filekinds/image.svg").
QString FileKindPicture(TFileKind kind);
