/*
 * Holds the six roster rows and builds login names from a row number that counts from 1, so row 3
 * gives GRAXIAN3.
 */
#include "empire/roster.h"

namespace empire {

const std::array<RosterRow, kMaxEmpireTraders> kRoster = {{
    {"Tarvek", "Dal'kesh-", "Zhevrin"},
    {"Molrin", "Sar'moth-", "Ulthane"},
    {"D'sarro", "Esh'val-", "Casto Merin"},
    {"Venna", "Y'rith-", "Ydrassa"},
    {"Zhessa", "Mek'tul-", ""},
    {"Ortanya", "Hal'ven-", ""},
}};

std::string LoginNameOf(int row) {
  return std::string(kEmpireLoginText) + std::to_string(row);
}

}  // namespace empire
