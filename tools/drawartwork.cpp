// Draws the program's artwork: the window icon "app.ico" and the model
// pictures "image/<model code>.png".
// Usage: drawartwork <resources folder>
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {
// Every coordinate is a fraction of size, so any size draws the same picture; main uses 64. The
// picture is a blue rounded square holding two white arcs over a line, with bold text below.
QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // The transparent fill keeps the corners outside the rounded square see-through in the ARGB
    // image.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setBrush(QColor(0x1f, 0x5f, 0xa8));
    p.setPen(Qt::NoPen);
    // The square is inset by 0.04 of the size on each side; at 64 px that is about 2.56 px, with a
    // corner radius of 11.52 px.
    p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.18, s * 0.18);
    // Radio waves above an antenna mast.
    p.setPen(QPen(Qt::white, s * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QPointF mast(s * 0.5, s * 0.42);
    for (int i = 1; i <= 2; ++i) {
        const qreal r = s * 0.13 * i;
        // Qt measures angles in sixteenths of a degree, so each arc starts at 45° and spans 90°
        // over the top. The radii are 0.13 and 0.26 of the size, which at 64 px gives 8.32 and
        // 16.64 px around the mast point.
        p.drawArc(QRectF(mast.x() - r, mast.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    }
    // The line runs from the arcs' centre down to 0.62 of the size; at 64 px that is y 26.88 to
    // 39.68.
    p.drawLine(mast, QPointF(s * 0.5, s * 0.62));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // The pixel size is truncated, so 64 × 0.2 = 12.8 gives 12.
    font.setPixelSize(int(s * 0.2));
    p.setFont(font);
    p.setPen(Qt::white);
    // The text is centred in a band from 0.64 to 0.92 of the height, below the line's end.
    p.drawText(QRectF(0, s * 0.64, s, s * 0.28), Qt::AlignCenter, QStringLiteral("BK"));
    return image;
}

// Outline picks which of the two shapes drawModel draws.
enum class Outline { Module, Gateway };

// modelCode is both the PNG's file name and the text drawn on the picture.
struct ModelPicture {
    const char* modelCode;
    Outline outline;
    int width;
    int height;
};

// Sizes differ on purpose: the model panel scales each picture to 100 px high.
const ModelPicture modelPictures[] = {
    {"RM1102", Outline::Module, 300, 200},
    {"RM1201", Outline::Module, 320, 240},
    {"RM0706", Outline::Module, 260, 180},
    {"RM1024S", Outline::Module, 240, 240},
    {"RM0201", Outline::Module, 280, 160},
    {"RM0302", Outline::Module, 200, 150},
    {"RM0524", Outline::Module, 220, 160},
    {"GW_B41", Outline::Gateway, 400, 300},
    {"GW_F44", Outline::Gateway, 420, 280},
    {"GW_A40", Outline::Gateway, 360, 300},
    {"GW_C10", Outline::Gateway, 380, 260},
    {"GW_E50", Outline::Gateway, 300, 300},
};

// The image has a white background. The outline decides the body rectangle, and the model code is
// then centred in that rectangle in white bold text 0.14 of the height.
QImage drawModel(const ModelPicture& model)
{
    QImage image(model.width, model.height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = model.width;
    const qreal h = model.height;
    QRectF body;
    if (model.outline == Outline::Module) {
        // A green board with castellated pads along both long edges.
        body = QRectF(w * 0.1, h * 0.15, w * 0.8, h * 0.7);
        p.setPen(QPen(QColor(0x1b, 0x4d, 0x2b), 2));
        p.setBrush(QColor(0x2e, 0x7d, 0x32));
        p.drawRect(body);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd4, 0xaf, 0x37));
        const int pads = 8;
        for (int i = 0; i < pads; ++i) {
            // Each pad is centred in one of 8 equal slices of the body width, the 0.02 w offset
            // being half the pad's width. At 300×200 the body starts at 30 and is 240 wide, so pad
            // 0 starts at 30 + 15 − 6 = 39, straddling both long edges by 0.04 h.
            const qreal x = body.left() + body.width() * (i + 0.5) / pads - w * 0.02;
            p.drawRect(QRectF(x, body.top() - h * 0.04, w * 0.04, h * 0.08));
            p.drawRect(QRectF(x, body.bottom() - h * 0.04, w * 0.04, h * 0.08));
        }
    } else {
        // A grey housing with two antennas on top.
        body = QRectF(w * 0.08, h * 0.3, w * 0.84, h * 0.6);
        p.setPen(QPen(QColor(0x42, 0x42, 0x42), 3, Qt::SolidLine, Qt::RoundCap));
        // The antennas are drawn before the housing, so the housing's fill covers their round caps
        // at its top edge.
        p.drawLine(QPointF(w * 0.2, body.top()), QPointF(w * 0.2, h * 0.05));
        p.drawLine(QPointF(w * 0.8, body.top()), QPointF(w * 0.8, h * 0.05));
        p.setBrush(QColor(0x90, 0xa4, 0xae));
        p.drawRoundedRect(body, w * 0.04, w * 0.04);
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(int(h * 0.14));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(body, Qt::AlignCenter, QString::fromLatin1(model.modelCode));
    return image;
}
}

int main(int argc, char* argv[])
{
    // Must be set before QApplication is constructed so the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: drawartwork <resources folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Exit statuses are 2 for missing arguments, 1 for the first failed write and 0 when every
    // file is written.
    if (!drawIcon(64).save(out.filePath(QStringLiteral("app.ico")), "ICO")) {
        std::fprintf(stderr, "cannot write app.ico\n");
        return 1;
    }
    if (!out.mkpath(QStringLiteral("image"))) {
        std::fprintf(stderr, "cannot create the image folder\n");
        return 1;
    }
    // Stops at the first picture that cannot be saved; pictures already written stay on disk.
    for (const ModelPicture& model : modelPictures) {
        const QString name = QStringLiteral("image/%1.png").arg(QString::fromLatin1(model.modelCode));
        if (!drawModel(model).save(out.filePath(name), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
