/*
 * Appending drops empty pieces and merges a piece into a last piece of the same kind, so no two
 * neighbouring pieces are ever alike.
 */
#include "text.h"

void Text::append(Piece piece) {
    if (piece.own.empty() && piece.given.empty()) return;
    if (!pieces_.empty()) {
        Piece& last = pieces_.back();
        if (!piece.own.empty() && !last.own.empty()) {
            last.own += piece.own;
            return;
        }
        if (!piece.given.empty() && !last.given.empty()) {
            last.given += piece.given;
            return;
        }
    }
    pieces_.push_back(std::move(piece));
}
