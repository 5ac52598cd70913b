/*
 * Storage for the counts the GDI owners share, starting at zero.
 */
#include "framework/gdi.h"

long CGdiCount::s_created = 0;
long CGdiCount::s_deleted = 0;
