#pragma once
// Decoding of a charger's model name, a fixed-position code of at most 14
// characters.
//
// The text is examined from the left, one position (or fixed group of
// positions) at a time, but only as far as it already reaches: a group is
// examined once the text reaches its last position. The first position that
// is not accepted ends the decoding with its message. Each accepted position
// is recorded in the model record; rejected and later positions keep the
// values of an earlier decoding.

#include "model/ModelInfo.h"
#include "text/AnsiText.h"

struct TModelDecoding {
    // False when a position was refused or the text is too long.
    bool Accepted = true;
    // True when position 11, the RFID reader type, was accepted: the model
    // name is complete.
    bool Complete = false;
    // The message for the user when not accepted; empty otherwise.
    AnsiString Message;
};

// The length from which a model name is too long.
constexpr size_t kModelNameTooLong = 15;

TModelDecoding DecodeModelText(const AnsiString& text, TModelInfo& model);
