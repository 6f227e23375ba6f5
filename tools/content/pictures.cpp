#include "tools/content/pictures.hpp"

#include "tools/content/pixel_font.hpp"

#include <algorithm>

namespace schlingo::content {

const std::array<BoardField, 31> boardFields = {{
    {17, 208, 44, 233},   {49, 208, 73, 233},   {79, 208, 104, 233},  {109, 208, 134, 233},
    {140, 208, 162, 233}, {169, 208, 190, 233}, {195, 208, 221, 233}, {228, 208, 252, 233},
    {260, 208, 272, 233}, {277, 208, 299, 233}, {306, 208, 332, 233}, {338, 208, 359, 233},
    {365, 208, 393, 233}, {14, 256, 39, 281},   {45, 256, 71, 281},   {77, 256, 100, 281},
    {105, 256, 132, 284}, {138, 256, 163, 281}, {167, 256, 191, 281}, {195, 256, 220, 281},
    {225, 256, 250, 281}, {255, 256, 282, 281}, {285, 256, 318, 281}, {322, 256, 349, 281},
    {352, 256, 378, 281}, {382, 256, 407, 281}, {139, 156, 164, 190}, {175, 156, 199, 190},
    {212, 156, 235, 190}, {248, 156, 268, 190}, {281, 156, 304, 190},
}};

const std::array<char32_t, 31> boardCapitals = {
    U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O', U'P',
    U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'Ä', U'Ö', U'Ü', U'ß', U'Ñ',
};

const std::array<GlyphFile, 51> glyphFiles = {{
    {"A", U'A'},  {"B", U'B'},     {"C", U'C'},    {"D", U'D'}, {"E", U'E'},
    {"F", U'F'},  {"G", U'G'},     {"H", U'H'},    {"I", U'I'}, {"J", U'J'},
    {"K", U'K'},  {"L", U'L'},     {"M", U'M'},    {"N", U'N'}, {"O", U'O'},
    {"P", U'P'},  {"Q", U'Q'},     {"R", U'R'},    {"S", U'S'}, {"T", U'T'},
    {"U", U'U'},  {"V", U'V'},     {"W", U'W'},    {"X", U'X'}, {"Y", U'Y'},
    {"Z", U'Z'},  {"Strich", 0},   {"Ä", U'Ä'},    {"Ö", U'Ö'}, {"Ü", U'Ü'},
    {"ß", U'ß'},  {"-", U'-'},     {"leer", U' '}, {"&", U'&'}, {"Fragezeichen", U'?'},
    {"'", U'\''}, {"Punkt", U'.'}, {"(", U'('},    {")", U')'}, {"Schraegstrich", U'/'},
    {"0", U'0'},  {"1", U'1'},     {"2", U'2'},    {"3", U'3'}, {"4", U'4'},
    {"5", U'5'},  {"6", U'6'},     {"7", U'7'},    {"8", U'8'}, {"9", U'9'},
    {"Ñ", U'Ñ'},
}};

namespace {

constexpr Colour black = rgb(0x000000);
constexpr Colour transparent = 0x00000000;

// Colour a fraction step/steps of the way from `from` to `to`.
Colour blend(Colour from, Colour to, int step, int steps) {
    if (steps <= 0) {
        return from;
    }
    Colour out = from & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((from >> shift) & 0xFF);
        const int b = static_cast<int>((to >> shift) & 0xFF);
        const int v = a + (b - a) * step / steps;
        out |= static_cast<Colour>(v) << shift;
    }
    return out;
}

// Paints the set bits of a mask at (left, top), one colour per row.
template <typename RowColour>
void paintMask(Canvas& canvas, const Mask& mask, int left, int top, RowColour colourOfRow) {
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            if (mask.at(x, y)) {
                canvas.set(left + x, top + y, colourOfRow(y));
            }
        }
    }
}

// --- word row glyphs: golden letters with a brown shadow on black ---

constexpr Colour glyphTop = rgb(0xFFF7D6), glyphBottom = rgb(0xF2A93B);
constexpr Colour glyphShadow = rgb(0x6E3300);
constexpr Colour dashFace = rgb(0x9AAAC4), dashShadow = rgb(0x2E3A50);

Colour glyphRowColour(int y) {
    return blend(glyphTop, glyphBottom, std::max(y - 1, 0), 13);
}

// --- letter board ---

constexpr Colour panelFill = rgb(0x101A2C), panelEdge = rgb(0x2C4466);
constexpr Colour tileTop = rgb(0xF6D27A), tileBottom = rgb(0xD99A2B);
constexpr Colour tileLight = rgb(0xFFF0C0), tileShade = rgb(0x8A5A14);
constexpr Colour tileLetter = rgb(0x3B1F05);

// Board picture pixel of a screen pixel.
int px(int screenX) {
    return screenX - boardScreenX;
}
int py(int screenY) {
    return screenY - boardScreenY;
}

void drawTile(Canvas& board, const BoardField& field, char32_t capital) {
    const int x1 = px(field.x1), y1 = py(field.y1), x2 = px(field.x2), y2 = py(field.y2);
    const int rows = y2 - y1;
    for (int y = y1; y <= y2; ++y) {
        board.fillRect(x1, y, x2, y, blend(tileTop, tileBottom, y - y1, rows));
    }
    board.fillRect(x1, y1, x2, y1, tileLight);
    board.fillRect(x1, y1, x1, y2, tileLight);
    board.fillRect(x1 + 1, y2, x2, y2, tileShade);
    board.fillRect(x2, y1 + 1, x2, y2, tileShade);

    const Mask shape = glyphShape(capital);
    const InkBox ink = inkBox(shape);
    const int left = x1 + (x2 - x1 + 1 - ink.width) / 2 - ink.left;
    const int top = y1 + (y2 - y1 + 1 - ink.height) / 2 - ink.top;
    paintMask(board, shape, left, top, [](int) { return tileLetter; });
}

// The name: Scale2x letters enlarged three times more, with an outline and a
// deep shadow, lit from above.
void drawTitle(Canvas& board, int centreX, int top) {
    const char32_t name[] = U"Schlingo";
    constexpr int enlarge = 3, gap = 8, shadowOffset = 4;
    std::vector<Mask> letters;
    int width = -gap;
    for (const char32_t* c = name; *c != 0; ++c) {
        letters.push_back(scaleBy(scale2x(titleLetter(*c)), enlarge));
        width += letters.back().width + gap;
    }
    const int capHeight = 7 * 2 * enlarge;
    const auto face = [capHeight](int y) {
        return blend(rgb(0xFFF2B8), rgb(0xE0701A), std::min(y, capHeight), capHeight);
    };
    const Colour outline = rgb(0x2A0C00), shadow = rgb(0x6A1E0A);
    // Three passes so no letter's shadow or outline covers a neighbour's face.
    for (int pass = 0; pass < 3; ++pass) {
        int left = centreX - width / 2;
        for (const Mask& letter : letters) {
            if (pass == 0) {
                for (int d = 1; d <= shadowOffset; ++d) {
                    paintMask(board, letter, left + d, top + d, [](int) { return shadow; });
                }
            } else if (pass == 1) {
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        paintMask(board, letter, left + dx, top + dy, [](int) { return outline; });
                    }
                }
            } else {
                paintMask(board, letter, left, top, face);
            }
            left += letter.width + gap;
        }
    }
}

// --- the hanged computer ---

constexpr Colour wood = rgb(0x8B5A2B), woodDark = rgb(0x5C3A1A), woodLight = rgb(0xB07A44);
constexpr Colour rope = rgb(0xD8BC80), ropeDark = rgb(0x8C6E3C);
constexpr Colour beige = rgb(0xD9D2BC), beigeLight = rgb(0xF2EEDF), beigeDark = rgb(0x9E9680);
constexpr Colour beigeDarker = rgb(0x6A6454), slot = rgb(0x2A2824);
constexpr Colour cable = rgb(0x8A8A8A);

void drawRopeSegment(Canvas& c, int x, int y1, int y2) {
    for (int y = y1; y <= y2; ++y) {
        for (int dx = -1; dx <= 1; ++dx) {
            c.set(x + dx, y, ((y + dx + 4) % 4) < 2 ? rope : ropeDark);
        }
    }
}

void drawGallows(Canvas& c) {
    // ground
    c.fillRect(0, 158, 139, 170, rgb(0x3E2A14));
    c.fillRect(0, 158, 139, 159, rgb(0x5E4424));
    for (int x = 3; x < 140; x += 11) {
        c.line(x, 157, x - 1, 154, 1, rgb(0x4C7A30));
        c.line(x + 2, 157, x + 3, 155, 1, rgb(0x4C7A30));
    }
    // post with its foot
    c.fillRect(12, 8, 21, 157, wood);
    c.fillRect(12, 8, 12, 157, woodLight);
    c.fillRect(21, 8, 21, 157, woodDark);
    for (int y = 24; y < 150; y += 23) {
        c.line(16, y, 16, y + 9, 1, woodDark);
    }
    c.fillRect(5, 149, 28, 157, woodDark);
    c.fillRect(5, 149, 28, 149, wood);
    // beam
    c.fillRect(8, 6, 122, 14, wood);
    c.fillRect(8, 6, 122, 6, woodLight);
    c.fillRect(8, 14, 122, 14, woodDark);
    c.fillRect(122, 6, 122, 14, woodDark);
    for (int x = 34; x < 110; x += 27) {
        c.line(x, 10, x + 10, 10, 1, woodDark);
    }
    // brace
    c.line(22, 48, 54, 16, 6, wood);
    c.line(24, 52, 57, 19, 1, woodDark);
    // nails
    c.fillRect(16, 10, 17, 11, rgb(0x3A3A3A));
    c.fillRect(26, 42, 27, 43, rgb(0x3A3A3A));
    c.fillRect(48, 9, 49, 10, rgb(0x3A3A3A));
}

void drawMonitor(Canvas& c) {
    // rope down from the beam to the knot
    drawRopeSegment(c, 100, 15, 28);
    c.fillRect(96, 22, 104, 34, rope);
    for (int y = 23; y <= 34; y += 2) {
        c.fillRect(96, y, 104, y, ropeDark);
    }
    // back half of the noose, behind the monitor
    c.ellipseRing(100, 40, 27, 5, 2, rope);
    // body
    c.fillRoundRect(64, 40, 136, 98, 4, beige);
    c.fillRect(66, 40, 134, 41, beigeLight);
    c.fillRect(64, 42, 65, 96, beigeLight);
    c.fillRect(135, 42, 136, 96, beigeDark);
    c.fillRect(66, 97, 134, 98, beigeDark);
    // screen in its bezel, showing a dead face
    c.fillRect(71, 47, 129, 89, beigeDarker);
    for (int y = 49; y <= 87; ++y) {
        c.fillRect(73, y, 127, y, blend(rgb(0x2C58D0), rgb(0x10286E), y - 49, 38));
    }
    const Colour face = rgb(0xFFFFFF);
    c.line(83, 56, 92, 65, 2, face);
    c.line(92, 56, 83, 65, 2, face);
    c.line(108, 56, 117, 65, 2, face);
    c.line(117, 56, 108, 65, 2, face);
    c.line(86, 81, 92, 76, 2, face);
    c.line(92, 76, 108, 76, 2, face);
    c.line(108, 76, 114, 81, 2, face);
    c.fillRect(103, 78, 106, 83, rgb(0xE05050)); // tongue
    // power switch and a dark lamp
    c.fillRect(124, 92, 128, 94, beigeDarker);
    c.fillRect(116, 93, 117, 94, rgb(0x502020));
    // front half of the noose, over the body
    Canvas ringLayer(140, 171, transparent);
    ringLayer.ellipseRing(100, 40, 27, 5, 2, rope);
    for (int y = 40; y <= 46; ++y) {
        for (int x = 72; x <= 128; ++x) {
            if (ringLayer.at(x, y) != transparent) {
                c.set(x, y, (x + y) % 4 < 2 ? rope : ropeDark);
            }
        }
    }
    // stand
    c.fillRect(92, 99, 108, 103, beigeDark);
    c.fillRect(82, 104, 118, 107, beige);
    c.fillRect(82, 107, 118, 107, beigeDark);
}

void drawCase(Canvas& c) {
    // cables from the stand down to the hanging tower
    c.line(94, 108, 92, 113, 2, cable);
    c.line(106, 108, 109, 113, 2, cable);
    // tower, hanging a hand's breadth above the ground
    c.fillRect(84, 114, 116, 150, beige);
    c.fillRect(84, 114, 116, 114, beigeLight);
    c.fillRect(84, 114, 84, 150, beigeLight);
    c.fillRect(116, 115, 116, 150, beigeDark);
    c.fillRect(85, 150, 116, 150, beigeDark);
    c.fillRect(88, 118, 112, 123, beigeDark); // drive bay
    c.fillRect(90, 120, 110, 121, slot);
    c.fillRect(88, 126, 112, 130, beigeDark); // floppy drive
    c.fillRect(94, 128, 106, 128, slot);
    c.fillDisc(100, 138, 3, beigeDarker); // power button
    c.fillRect(108, 137, 110, 139, rgb(0x502020));
    for (int y = 143; y <= 147; y += 2) {
        c.fillRect(90, y, 110, y, beigeDark); // vents
    }
    // keyboard fallen to the ground, its cable still hanging from the tower
    c.line(86, 148, 74, 153, 1, cable);
    c.line(74, 153, 62, 151, 1, cable);
    c.fillRect(34, 151, 66, 157, beige);
    c.fillRect(34, 151, 66, 151, beigeLight);
    c.fillRect(34, 157, 66, 157, beigeDark);
    for (int x = 37; x <= 63; x += 3) {
        c.fillRect(x, 153, x + 1, 153, beigeDarker);
        c.fillRect(x + 1, 155, x + 2, 155, beigeDarker);
    }
    // mouse dangling from its cable
    c.line(116, 140, 125, 138, 1, cable);
    c.line(125, 138, 127, 143, 1, cable);
    c.fillRoundRect(123, 144, 131, 154, 3, beige);
    c.fillRect(127, 144, 127, 148, beigeDarker);
}

} // namespace

Canvas glyphPicture(const GlyphFile& glyph) {
    Canvas canvas(glyphSize, glyphSize, black);
    if (glyph.shows == 0) {
        canvas.fillRect(3, 13, 13, 14, dashShadow);
        canvas.fillRect(2, 12, 12, 13, dashFace);
        return canvas;
    }
    const Mask shape = glyphShape(glyph.shows);
    const InkBox ink = inkBox(shape);
    if (ink.width == 0) {
        return canvas; // the space
    }
    const int left = (glyphSize - ink.width) / 2 - ink.left;
    paintMask(canvas, shape, left + 1, 1, [](int) { return glyphShadow; });
    paintMask(canvas, shape, left, 0, glyphRowColour);
    return canvas;
}

Canvas boardPicture(bool specialLetters) {
    Canvas board(boardWidth, boardHeight, black);
    const int panelTop = specialLetters ? 146 : 198;
    board.fillRoundRect(px(4), py(panelTop), px(417), py(292), 9, panelEdge);
    board.fillRoundRect(px(6), py(panelTop + 2), px(415), py(290), 7, panelFill);
    const std::size_t fields = specialLetters ? boardFields.size() : specialFieldsFrom;
    for (std::size_t i = 0; i < fields; ++i) {
        drawTile(board, boardFields[i], boardCapitals[i]);
    }
    drawTitle(board, px(211), py(70));
    return board;
}

Canvas computerPicture() {
    Canvas canvas(computerWidth, computerHeight, black);
    drawGallows(canvas);
    drawMonitor(canvas);
    drawCase(canvas);
    return canvas;
}

Canvas iconPicture(int size) {
    Canvas icon(size, size, transparent);
    const int k = size / 16;
    // A rectangle on the 16-unit grid, scaled to the icon's size.
    const auto box = [&icon, k](int x1, int y1, int x2, int y2, Colour colour) {
        icon.fillRect(x1 * k, y1 * k, (x2 + 1) * k - 1, (y2 + 1) * k - 1, colour);
    };
    const Colour outline = rgb(0x2A2620);
    box(7, 0, 8, 3, rope);
    box(7, 1, 7, 1, ropeDark);
    box(8, 2, 8, 2, ropeDark);
    box(0, 3, 15, 13, outline);
    box(1, 4, 14, 12, beige);
    box(14, 4, 14, 12, beigeDark);
    box(3, 5, 12, 10, rgb(0x1B3FA8));
    box(6, 13, 9, 14, outline);
    box(4, 14, 11, 15, outline);
    box(7, 13, 8, 14, beigeDark);
    box(5, 14, 10, 14, beige);
    const Colour face = rgb(0xFFFFFF);
    if (k == 1) {
        icon.set(5, 7, face);
        icon.set(10, 7, face);
        icon.fillRect(6, 9, 9, 9, face);
    } else {
        const int t = k == 2 ? 1 : 2;
        const int ex = 5 * k, ey = 6 * k, e = 2 * k - 1;
        icon.line(ex, ey, ex + e, ey + e, t, face);
        icon.line(ex + e, ey, ex, ey + e, t, face);
        icon.line(size - 1 - ex - e, ey, size - 1 - ex, ey + e, t, face);
        icon.line(size - 1 - ex, ey, size - 1 - ex - e, ey + e, t, face);
        icon.fillRect(6 * k, 9 * k + k / 2, 10 * k - 1, 9 * k + k / 2 + t - 1, face);
    }
    return icon;
}

std::string buttonMapText() {
    std::string text;
    for (const BoardField& f : boardFields) {
        text += std::to_string(f.x1) + "," + std::to_string(f.y1) + "," + std::to_string(f.x2) +
                "," + std::to_string(f.y2) + "\r\n";
    }
    return text;
}

} // namespace schlingo::content
