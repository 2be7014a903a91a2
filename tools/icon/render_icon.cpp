// Renders an SVG picture into a square PNG file, for the desktops that want a bitmap icon beside
// the scalable one.
//
// usage: ravelin-render-icon SVG SIDE PNG

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fputs("usage: ravelin-render-icon SVG SIDE PNG\n", stderr);
        return 2;
    }
    // Drawing needs no screen; the build runs this without one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString source = QString::fromLocal8Bit(argv[1]);
    bool sideOk = false;
    const int side = QString::fromLocal8Bit(argv[2]).toInt(&sideOk);
    if (!sideOk || side < 1 || side > 4096) {
        std::fprintf(stderr, "ravelin-render-icon: bad side %s\n", argv[2]);
        return 2;
    }
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "ravelin-render-icon: cannot read %s\n", argv[1]);
        return 1;
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "ravelin-render-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
