// quillbox --structure over a package file: the field tree with sizes, checksums and compression.
#include "app/packagecommands.h"
#include "fuzzcommand.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    StructureCommand structure;
    for (const QString &path : FuzzPackageFiles(FuzzBytes(data, size)))
        FuzzRunVerb(structure, { path });
    return 0;
}
