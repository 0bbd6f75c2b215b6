#!/usr/bin/perl -pi
# Spells the module's UTF-16 texts so that they build on both platforms:
# u"..." and u'.' become QV_TEXT("...") and QV_TEXT('.'), u"..."s becomes
# WideString(QV_TEXT("...")), char16_t becomes WCHAR, std::u16string(_view)
# becomes WideString(View) and a path's u16string() its string<WCHAR>(). WCHAR is char16_t on Linux and wchar_t on
# Windows (where XMLCh is wchar_t too).
# Run it over new sources: perl tools/windows/wide-text.pl FILE...
# Running it again changes nothing.
# A std::u16string literal (u"..."s, or several side by side) becomes a
# WideString over the concatenated texts.
s{(?<![A-Za-z0-9_])(u"(?:[^"\\\n]|\\.)*"s(?:[ \t]+u"(?:[^"\\\n]|\\.)*"s)*)(?![A-Za-z0-9_])}
 {my $texts = $1; $texts =~ s/(u"(?:[^"\\\n]|\\.)*")s/$1/g; "WideString($texts)"}ge;
s/(?<![A-Za-z0-9_])u("(?:[^"\\\n]|\\.)*")/QV_TEXT($1)/g;
s/(?<![A-Za-z0-9_])u('(?:[^'\\\n]|\\.)+')/QV_TEXT($1)/g;
s/\bstd::u16string_view\b/WideStringView/g;
s/\bstd::u16string\b/WideString/g;
s/\bchar16_t\b/WCHAR/g;
s/\.u16string\(\)/.string<WCHAR>()/g;
