#pragma once
#include "barcode/Ean13.h"
#include "barcode/SymbolPlan.h"

// The EAN-13 symbol as a plan: 11 modules of quiet zone, the 95 modules with
// their start, centre and end guards reaching into the digits' band, 7 of
// quiet zone with its '>' mark, the first digit left of the start guard and
// six digits under each half. Every other symbol of the family is drawn
// from a plan of the same kind.
void PlanEan13(const Ean13Symbol& symbol, SymbolPlan* plan);

// An EAN-13 plan of no particular digits: where every module and cell of an
// EAN-13 lies, which the digits do not change. What a value that cannot be
// encoded is laid out as, so that its white image keeps the symbol's size.
const SymbolPlan& Ean13ShapePlan();

// Appends a digit cell that follows the previous one, gapQuarters after its
// advance; a digit's cell is seven modules wide.
void AppendFollowingCell(SymbolPlan* plan, char character, CharacterSize size, CharacterRow row,
                         std::int32_t gapQuarters);

// Appends a cell that starts its own line at leftQuarters.
void AppendStartingCell(SymbolPlan* plan, char character, CharacterSize size, CharacterRow row,
                        std::int32_t leftQuarters);

inline constexpr std::int32_t QuartersPerModule = 4;
inline constexpr std::int32_t DigitCellQuarters = 7 * QuartersPerModule;
