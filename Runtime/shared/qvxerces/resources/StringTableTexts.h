// The module's string table, once: X(id, text). The Linux build keeps it as
// data (StringTable.cpp) for the platform layer's LoadStringW; the Windows
// build compiles it into a real string-table resource (qvxerces.rc.in).
// Plain C preprocessor text, so that the resource compiler reads it too.
#pragma once

// clang-format off
#define QVXML_STRING_TABLE(X) \
    /* DOM exception codes; 16 and 17 have no text. */                                         \
    X(0, "NO EXCEPTION OCCURRED")                                                              \
    X(1, "INDEX SIZE ERROR")                                                                   \
    X(2, "DOMSTRING SIZE ERROR")                                                               \
    X(3, "HIERARCHY REQUEST ERROR")                                                            \
    X(4, "WRONG DOCUMENT ERROR")                                                               \
    X(5, "INVALID CHARACTER ERROR")                                                            \
    X(6, "NO DATA ALLOWED ERROR")                                                              \
    X(7, "NO MODIFICATION ALLOWED ERROR")                                                      \
    X(8, "OBJECT NOT FOUND ERROR")                                                             \
    X(9, "THE REQUESTED OPERATION IS NOT SUPPORTED")                                           \
    X(10, "OBJECT BEING ACCESSED IS CURRENTLY IN USE")                                         \
    X(11, "THE CURRENT STATE IS NOT VALID FOR THE REQUESTED OPERATION")                        \
    X(12, "THE RESULTANT SYNTAX IS INCORRECT")                                                 \
    X(13, "THE REQUIRED MODIFICATION IS INVALID")                                              \
    X(14, "NAMESPACE ERROR")                                                                   \
    X(15, "INVALID ACCESS ERROR")                                                              \
    /* The module's own errors. */                                                             \
    X(2000, "INVALID QUORVANE STRING")                                                         \
    X(2001, "INSUFFICIENT MEMORY FOR ALLOCATION")                                              \
    X(2002, "FAILED TO CREATE STRING")                                                         \
    X(2003, "A SUPPLIED POINTER IS INVALID")                                                   \
    X(2004, "TEMPORARY FILE CREATION FAILURE")                                                 \
    X(2005, "REQUIRED NAMED NODE MAP CANNOT BE CREATED")                                       \
    X(2006, "THE UNDERLYING XERCES-SPECIFIC IMPLEMENTATION OBJECT IS NOT AVAILABLE")           \
    X(2007, "REQUIRED NODE LIST CANNOT BE CREATED")                                            \
    X(2008, "AN OBJECT BEING ACCESSED IS ALREADY IN USE")                                      \
    X(2009, "AN UNSPECIFIED EXCEPTION OCCURRED")                                               \
    X(2010, "AN EXCEPTION OCCURRED WHILE INFORMATION ON ANOTHER EXCEPTION WAS BEING OBTAINED") \
    X(2011, "NO INTERFACE POINTER TO A QUORVANE OBJECT FACTORY")                               \
    /* Pieces of a composed message. */                                                        \
    X(3000, ".")                                                                               \
    X(3001, " ")                                                                               \
    X(3002, "EXCEPTION OCCURRED IN FUNCTION: ")                                                \
    X(3003, "EXTRA INFORMATION: ")
// clang-format on
