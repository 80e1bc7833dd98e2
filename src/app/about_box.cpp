/*
 * Shows a modal About dialog: a painted badge on the left, a column of labels on the right (an
 * enlarged bold title, the text of version_line() and two description lines) and an OK button
 * below. The dialog is a local object and exec() blocks until it closes. The labels and layouts
 * made with new become children of the dialog through its layouts, so Qt deletes them along with
 * it.
 */
#include "app/about_box.h"

#include "app/version_info.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace tarvex {

namespace {

// The timing table's yellow race-number badge, large.
QPixmap badge_picture() {
    QPixmap picture(96, 96);
    picture.fill(Qt::black);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Three ellipses share the centre (48, 48), drawn largest and darkest first, so each smaller,
    // lighter one covers the middle of the one before. Heights are 0.65 of widths, e.g. radii 45
    // by 29.25 for the outer ring.
    const QColor rings[] = {QColor(178, 178, 0), QColor(216, 216, 0), QColor(255, 255, 0)};
    const double radii[] = {45, 37.5, 30};
    for (int i = 0; i < 3; ++i) {
        p.setPen(rings[i]);
        p.setBrush(rings[i]);
        p.drawEllipse(QPointF(48, 48), radii[i], radii[i] * 0.65);
    }
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(28);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("TX"));
    return picture;
}

} // namespace

void show_about_box(QWidget* parent) {
    QDialog box(parent);
    box.setObjectName(QStringLiteral("About"));
    box.setWindowTitle(QStringLiteral("About Tarvex"));
    auto* picture = new QLabel;
    picture->setPixmap(badge_picture());
    auto* text = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("Tarvex for F1-2000"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    text->addWidget(title);
    auto* version = new QLabel(QString::fromStdString(version_line()));
    version->setObjectName(QStringLiteral("version"));
    text->addWidget(version);
    text->addWidget(
        new QLabel(QStringLiteral("Lap times, speed traces and driving lines from F1-2000 replays.")));
    text->addWidget(new QLabel(QStringLiteral("Trade hotlaps and compare them lap by lap.")));
    auto* row = new QHBoxLayout;
    row->addWidget(picture);
    row->addLayout(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    // The OK button's accepted signal closes the dialog and ends exec().
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto* layout = new QVBoxLayout(&box);
    layout->addLayout(row);
    layout->addWidget(buttons);
    box.exec();
}

} // namespace tarvex
