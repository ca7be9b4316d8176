#include "app/packageopen.h"

#include "base/error.h"
#include "sis/ngagefile.h"
#include "sis/sisfile.h"

#include <QFileInfo>

std::unique_ptr<TSISFile> OpenPackageReadOnly(const QString &path, QFile &file)
{
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        throwError(file.errorString());
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("n-gage")) {
        auto ngage = std::make_unique<TNGageFile>();
        ngage->LoadNGage(file);
        return ngage;
    }
    auto package = std::make_unique<TSISFile>();
    if (extension == QLatin1String("dm"))
        package->LoadOviStore(file);
    else
        package->LoadFromStream(file, 0);
    return package;
}
