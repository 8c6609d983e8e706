#pragma once
// The text type of each layer, decided once:
// - the program's own words (captions, presets, messages, registry paths, the files it writes) are
//   std::string holding code page 936 bytes, as -fexec-charset=CP936 compiles the sources' literals;
// - what the user typed or Windows named (a box's content, a chosen or listed file name) is
//   std::u16string, UTF-16 as Windows holds it, so that no character is lost on any system code page;
// - Text carries either, or both woven together (a message that names a typed path), across the core's
//   interfaces to the _win boundary, where services/text_win.h turns it into UTF-16 with the code page
//   named. UTF-16 turns back into bytes only for the Windows folder, which the program's own paths are
//   built on, and only when no character is lost.

#include <string>
#include <vector>

class Text {
public:
    // Exactly one of the two is not empty. (Not a std::variant: libstdc++ 12 reaches undefined behaviour
    // when copying one fails for want of memory, and every copy here may.)
    struct Piece {
        std::string own;        // the program's own bytes, code page 936
        std::u16string given;   // text given in UTF-16
        bool operator==(const Piece& o) const { return own == o.own && given == o.given; }
    };

    Text() = default;
    Text(const char* own) : Text(std::string(own)) {}
    Text(std::string own) { append(Piece{std::move(own), {}}); }
    Text(const char16_t* given) : Text(std::u16string(given)) {}
    Text(std::u16string given) { append(Piece{{}, std::move(given)}); }

    Text& operator+=(const Text& more) {
        for (const Piece& piece : more.pieces_) append(piece);
        return *this;
    }
    friend Text operator+(Text a, const Text& b) { return a += b; }

    bool empty() const { return pieces_.empty(); }
    // Never two neighbours of the same kind, and no empty piece.
    const std::vector<Piece>& pieces() const { return pieces_; }

private:
    void append(Piece piece);

    std::vector<Piece> pieces_;
};
