#pragma once
// Breaking a text between words into the lines a width holds, in a canvas's font: the words of a
// line kept in order with one space between them, a word wider than the width alone on its line.

#include <string>
#include <vector>

class TCanvas;

std::vector<std::string> WrapWords(TCanvas& canvas, const std::string& text, int width);
