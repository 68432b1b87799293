/*
 * Hands every caller one shared signal hub, built on first use.
 */
#include "SheetChanges.h"

SheetChanges& SheetChanges::instance()
{
    static SheetChanges changes;
    return changes;
}
