#include "tables/CustomTable.h"

#include <bit>

TCustomTable::TCustomTable(QObject* parent)
    : QObject(parent), fTable(MakeTable(TTableShape::Sin, 8, 8)) {}

int TCustomTable::TableBits() const {
    return std::countr_zero(fTable.size());
}

void TCustomTable::Check(const TCodeTable& table, int dacBits) {
    // The design's own rules for a custom table, so that whatever the model holds makes a design.
    TDesignFields fields;
    fields.table = TTableShape::Custom;
    fields.customTable = table;
    fields.dacBits = dacBits;
    fields.accumulatorBits = TDesignLimits::MaxAccumulatorBits;
    (void)TDesign(fields);
}

void TCustomTable::Set(TCodeTable table, int dacBits) {
    Check(table, dacBits);
    if (table == fTable && dacBits == fDacBits)
        return;
    fTable = std::move(table);
    fDacBits = dacBits;
    emit Changed();
}
