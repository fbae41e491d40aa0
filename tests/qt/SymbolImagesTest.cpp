// The pictures that stand in for the system symbols: one of its own for every symbol a system
// item or the permission request shows, drawn as a template image in the colour asked for.

#include "platform/qt/SymbolImages.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace tovalin::qt;

TEST(SymbolImages, EverySymbolOfTheSystemItemsAndTheLockHasAPictureOfItsOwnInTheTint)
{
    const QColor tint(10, 120, 200);
    std::vector<std::pair<std::string, QImage>> seen;
    for (const char* symbol : {"keyboard", "key.fill", "magnifyingglass", "waveform", "wifi",
             "antenna.radiowaves.left.and.right", "battery.100", "speaker.wave.2.fill", "sun.max.fill", "moon.fill",
             "play.rectangle.fill", "rectangle.on.rectangle", "network", "clock", "switch.2", "lock.shield"}) {
        SCOPED_TRACE(symbol);
        const QPixmap pixmap = SymbolImages::image(symbol, 18, 2, tint);
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(18, 18));
        const QImage picture = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        int drawn = 0;
        int otherColour = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                if (pixel.alpha() < 128)
                    continue;
                ++drawn;
                // Edges are stored premultiplied: allow their rounding.
                if (std::abs(pixel.red() - tint.red()) > 3 || std::abs(pixel.green() - tint.green()) > 3
                    || std::abs(pixel.blue() - tint.blue()) > 3)
                    ++otherColour;
            }
        }
        EXPECT_EQ(otherColour, 0);
        // Something recognisable: neither an empty square nor a filled one.
        EXPECT_GT(drawn, picture.width() * picture.height() / 20);
        EXPECT_LT(drawn, picture.width() * picture.height() * 3 / 4);
        for (const auto& [other, otherPicture] : seen)
            EXPECT_NE(picture, otherPicture) << "looks like " << other;
        seen.emplace_back(symbol, picture);
    }
}
