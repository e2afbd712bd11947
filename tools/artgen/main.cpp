// artgen: draws the program's artwork into a folder.
//   artgen OUTDIR [NAME...]
// Without names every file is written; with names only those pictures (by
// their base name: banner, carousel, lanterns, icon, glyphs, folder).

#include "Banner.h"
#include "Carousel.h"
#include "Glyphs.h"
#include "Icon.h"
#include "Lanterns.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QStringList>

#include <cstdio>
#include <functional>

namespace {

QDir out;
int failures = 0;

void Save(const QImage& img, const QString& name) {
    const QString path = out.filePath(name);
    QImageWriter w(path, "png");
    // Best compression and no gamma or time chunks: the same drawing gives
    // the same bytes, so regenerating leaves unchanged files unchanged.
    w.setCompression(100);
    if (img.isNull() || !w.write(img)) {
        std::fprintf(stderr, "artgen: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(w.errorString()));
        ++failures;
        return;
    }
    std::printf("%s %dx%d\n", qPrintable(name), img.width(), img.height());
}

// Both scales of one picture: NAME.png and NAME@2x.png.
void SavePair(const QString& name, const std::function<QImage(int)>& paint) {
    Save(paint(1), name + ".png");
    Save(paint(2), name + "@2x.png");
}

void WriteBanner() {
    SavePair("banner", PaintBanner);
}
void WriteCarousel() {
    SavePair("carousel", PaintCarousel);
}
void WriteLanterns() {
    SavePair("lanterns", PaintLanterns);
}

void WriteIcon() {
    Save(PaintIconClassic(32), "icon.png");
    Save(PaintIconClassic(64), "icon@2x.png");
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        Save(PaintIcon(size), QString("icon-%1.png").arg(size));
    const QString svg = out.filePath("icon.svg");
    QFile f(svg);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(IconSvg()) < 0) {
        std::fprintf(stderr, "artgen: cannot write %s\n", qPrintable(svg));
        ++failures;
        return;
    }
    std::printf("icon.svg\n");
}

void WriteGlyphs() {
    const struct {
        Glyph glyph;
        const char* name;
    } glyphs[] = {
        {Glyph::Ok, "glyph-ok"}, {Glyph::Close, "glyph-close"}, {Glyph::Help, "glyph-help"}};
    for (const auto& g : glyphs) {
        SavePair(g.name, [&](int s) { return PaintGlyph(g.glyph, s); });
        SavePair(QString(g.name) + "-disabled",
                 [&](int s) { return PaintGlyphDisabled(g.glyph, s); });
    }
}

void WriteFolder() {
    SavePair("folder", PaintFolder);
}

} // namespace

int main(int argc, char** argv) {
    // Fonts need a GUI application; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr,
                     "usage: artgen OUTDIR [banner|carousel|lanterns|icon|glyphs|folder]...\n");
        return 2;
    }
    out = QDir(args.takeFirst());
    if (!out.mkpath(".")) {
        std::fprintf(stderr, "artgen: cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    const struct {
        const char* name;
        void (*write)();
    } pictures[] = {{"banner", WriteBanner},     {"carousel", WriteCarousel},
                    {"lanterns", WriteLanterns}, {"icon", WriteIcon},
                    {"glyphs", WriteGlyphs},     {"folder", WriteFolder}};
    for (const QString& a : args) {
        bool known = false;
        for (const auto& pic : pictures)
            known = known || a == pic.name;
        if (!known) {
            std::fprintf(stderr, "artgen: unknown picture %s\n", qPrintable(a));
            return 2;
        }
    }
    for (const auto& pic : pictures)
        if (args.isEmpty() || args.contains(pic.name))
            pic.write();
    return failures ? 1 : 0;
}
