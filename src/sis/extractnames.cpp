#include "sis/extractnames.h"

#include "sis/filedescription.h"

int FirstInvalidChar(const QString &target, quint32 operation)
{
    return FirstInvalidTargetChar(target, operation == FileOperation::Null);
}
