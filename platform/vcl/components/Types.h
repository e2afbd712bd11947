#pragma once
// Plain value types shared by the components: colours, fonts, border styles,
// alignment, and the small sets the stored layouts name.

#include <cstdint>
#include <functional>
#include <string>

namespace vcl {

class TObject {
public:
    virtual ~TObject() = default;
};

// A colour is 0xRRGGBB. The system colours resolve to the classic default
// scheme when a layout is read, so the windows look as designed whatever the
// desktop theme.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000, clMaroon = 0x800000, clGreen = 0x008000, clOlive = 0x808000,
                 clNavy = 0x000080, clPurple = 0x800080, clTeal = 0x008080, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0xFF0000, clLime = 0x00FF00, clYellow = 0xFFFF00,
                 clBlue = 0x0000FF, clFuchsia = 0xFF00FF, clAqua = 0x00FFFF, clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = clSilver, clBtnText = clBlack, clWindow = clWhite,
                 clWindowText = clBlack, clInactiveCaption = clWhite, clBtnShadow = clGray,
                 clBtnHighlight = clWhite;

enum class TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFont {
    std::string Name = "System";
    int Height = 13; // character height in pixels
    TColor Color = clWindowText;
    unsigned Style = 0; // TFontStyle bits
    bool operator==(const TFont&) const = default;
};

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
enum class TPosition { poDesigned, poScreenCenter };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TBevelCut { bvNone, bvLowered, bvRaised };
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

} // namespace vcl

namespace vcl {
// The media-button kinds, in the order that gives each its number.
enum class TMPBtnType {
    btPlay,
    btPause,
    btStop,
    btNext,
    btPrev,
    btStep,
    btBack,
    btRecord,
    btEject
};
using TMPBtnEvent = std::function<void(TObject* Sender, TMPBtnType Button, bool& DoDefault)>;
// The user asked a gauge for Value (a click, a drag or an arrow key on it).
using TGaugeSeekEvent = std::function<void(TObject* Sender, int Value)>;
// One file dropped on a window, by its full path.
using TDropFileEvent = std::function<void(TObject* Sender, const std::string& FileName)>;
} // namespace vcl
