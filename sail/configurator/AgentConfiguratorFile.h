#pragma once
// The configurator stream's pieces that stand apart from the model: the
// file names of pictures and workbooks, resolved inside the hints folder,
// and the picture blocks.

#include "platform/drawing/Bitmap32.h"

#include <filesystem>
#include <istream>
#include <optional>
#include <string>

// The file a model's name stands for inside p_HintsRootPath, when it exists
// there. Names come from outside (a model read from a file): an empty or
// absolute name, a drive name (with ":"), a ".." part or a link that leads
// out of the folder gives nothing. One leading "\" is dropped; "\" and "/"
// both separate parts; letter case is matched as Windows would.
std::optional<std::filesystem::path> CompleterCheminAvecRacine(const std::string& p_fileName,
                                                               const std::string& p_HintsRootPath);

// Appends the Picture block: Int64 byte count, then the 32-bit BMP form (no
// bytes for an empty picture). Without p_useInternal the picture is loaded
// from the resolved file (empty when there is none); p_bitmap is untouched.
void EcrireImageHintDansStream(std::string& p_out, const TBitmap32& p_bitmap, const std::string& p_fileName,
                               bool p_useInternal, const std::string& p_HintsRootPath);

// Reads a Picture block into p_bitmap (unchanged for a count of 0 or less).
// Throws ErreurConfigurateur for a count past the bytes left or bytes that
// are no BMP picture.
void LireImageHintDepuisStream(std::istream& p_stream, TBitmap32& p_bitmap);
