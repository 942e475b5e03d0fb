// Writes the seeds of the client's own files as the client writes them: LocalConfig.ini
// (defaults, one with layouts, stay-on-top cameras and shortcuts, an empty one), FavoriteFeatures.xml,
// and raw file names the local task gives its recordings. Built on request (target
// fuzz_seeds_files); run from the tree: fuzz_seeds_files fuzz/corpus
#include "FavoriteFeatures.h"
#include "QLocalCfg.h"
#include "YVSInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

bool keep(const QString& from, const QString& folder, const QString& name)
{
    QDir().mkpath(folder);
    QFile::remove(folder + QLatin1Char('/') + name);
    return QFile::copy(from, folder + QLatin1Char('/') + name);
}

bool writeSeed(const QString& folder, const QString& name, const QByteArray& data)
{
    QDir().mkpath(folder);
    QFile f(folder + QLatin1Char('/') + name);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QString corpus = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir root;
    qputenv("TQLV_ROOT", QFile::encodeName(root.path()));
    qputenv("TQLV_LOG_PORT", "9");
    const QString ini = YVSInterface::programDataPath() + QStringLiteral("/LocalConfig.ini");
    bool ok = true;
    {
        QLocalCfg cfg;
        cfg.LoadConfig();
        cfg.SaveConfig();
        ok &= keep(ini, corpus + "/local_config", "defaults.ini");
        cfg.SetCustomLayouts({{QStringLiteral("Two by two"), QStringLiteral("2x2:1-1-1-1 1-2-1-2 2-1-2-1 2-2-2-2")},
            {QString::fromUtf8("左右"), QStringLiteral("1x2:1-1-1-1 1-2-1-2")}});
        cfg.SetStayTopCamera(QStringLiteral("TQVC00001"), true);
        cfg.SetStayTopCamera(QStringLiteral("GV01"), true);
        cfg.SetFrameShowFlag(5, QStringLiteral("Width;Height;"));
        cfg.SetCrossImagePoint(QPoint(320, 240));
        cfg.SetRenderGridGap(50);
        cfg.SetRenderGridColor(QStringLiteral("#00FF00"));
        cfg.SetLangue(QStringLiteral("CH"));
        cfg.SetImgSaveModifierKey(int(Qt::ControlModifier | Qt::ShiftModifier));
        cfg.SetImgSaveShortcutKey(Qt::Key_F5);
        cfg.SaveConfig();
        ok &= keep(ini, corpus + "/local_config", "edited.ini");
    }
    // As a set-up leaves it: every key at its value for a missing key, the first start still ahead.
    ok &= writeSeed(corpus + "/local_config", "empty.ini", QByteArray());

    QList<FavoriteFeature>* favourites = COMMONINTERFACE::GetFavoriteFeatures();
    *favourites = {{QStringLiteral("ExposureTime"), QStringLiteral("Exposure Time")},
        {QStringLiteral("Gain"), QString::fromUtf8("增益")},
        {QStringLiteral("DeviceUserID"), QStringLiteral("User <ID> & name")},
        {QStringLiteral("TestPattern"), QString::fromUtf8("测试图 \xF0\x9F\x93\xB7 €")}};
    COMMONINTERFACE::saveFavoritesXml();
    ok &= keep(
        YVSInterface::programDataPath() + QStringLiteral("/FavoriteFeatures.xml"), corpus + "/favourites", "four.xml");
    favourites->clear();
    COMMONINTERFACE::saveFavoritesXml();
    ok &= keep(
        YVSInterface::programDataPath() + QStringLiteral("/FavoriteFeatures.xml"), corpus + "/favourites", "empty.xml");

    // Names the task gives its recordings and snapshots, with the size of whole frames.
    const struct {
        const char* name;
        quint64 size;
    } raws[] = {
        {"Video_0_w64_h48_pMono8_f25.raw", 10 * 64 * 48},
        {"Image_3_w2448_h2048_pBayerRG8.raw", 2448 * 2048},
        {"Image_4_w64_h48_pMono12_Packed.raw", 64 * 48 * 3 / 2},
        {"Video_1_w640_h480_pRGB8_f12.5.raw", 2 * 640 * 480 * 3},
        {"clip_pMono16_h48_w64.raw", 64 * 48 * 2 + 1},
    };
    for (const auto& raw : raws) {
        QByteArray seed(8, '\0');
        for (int i = 0; i < 8; ++i)
            seed[i] = char(raw.size >> (56 - 8 * i));
        ok &= writeSeed(corpus + "/raw_names", QString::fromLatin1(raw.name), seed + raw.name);
    }
    return ok ? 0 : 1;
}
