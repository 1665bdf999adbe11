#include "platform/system_font.h"

#include <ClanLib/core.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace
{
	// Characters the SDK's own system fonts hold: 32..255, codes below 32 are not drawable.
	const int first_letter = 32;
	const int last_letter = 255;

	const uint32_t transparent_white = 0xffffff00; // rgba8888: alpha in the lowest byte
	const uint32_t opaque_white = 0xffffffff;
	const int bytes_per_pixel = 4;
	const double fixed_26_6_per_pixel = 64.0;
	const double fixed_16_16_per_unit = 65536.0;
	const FT_UInt dpi_where_points_are_pixels = 72;

	// Where a face lacks the OS/2 strike-out metrics, the line goes a quarter of the ascent up.
	const double fallback_strikeout_share_of_ascent = 0.25;

	struct library_deleter { void operator()(FT_Library library) const { FT_Done_FreeType(library); } };
	struct face_deleter { void operator()(FT_Face face) const { FT_Done_Face(face); } };
	struct pattern_deleter { void operator()(FcPattern *pattern) const { FcPatternDestroy(pattern); } };
	struct font_set_deleter { void operator()(FcFontSet *set) const { FcFontSetDestroy(set); } };
	using library_ptr = std::unique_ptr<FT_LibraryRec_, library_deleter>;
	using face_ptr = std::unique_ptr<FT_FaceRec_, face_deleter>;
	using pattern_ptr = std::unique_ptr<FcPattern, pattern_deleter>;
	using font_set_ptr = std::unique_ptr<FcFontSet, font_set_deleter>;

	struct loaded_face
	{
		face_ptr face;
		bool embolden = false; // fontconfig asks for synthetic bold when only a regular face exists
		bool has_matrix = false; // ... and for a slant matrix when only an upright one exists
		FcMatrix matrix;
	};

	// fontconfig sorts every installed face by closeness, so a missing typeface falls back to
	// the nearest one the way other systems do; the first face FreeType can scale wins.
	loaded_face open_nearest_face(FT_Library library, const std::string &typeface, bool bold, bool italic)
	{
		pattern_ptr wanted(FcPatternCreate());
		FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(typeface.c_str()));
		FcPatternAddInteger(wanted.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
		FcPatternAddInteger(wanted.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
		FcPatternAddBool(wanted.get(), FC_SCALABLE, FcTrue);
		FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
		FcDefaultSubstitute(wanted.get());

		FcResult result;
		font_set_ptr candidates(FcFontSort(nullptr, wanted.get(), FcTrue, nullptr, &result));
		for (int i = 0; candidates && i < candidates->nfont; ++i)
		{
			pattern_ptr match(FcFontRenderPrepare(nullptr, wanted.get(), candidates->fonts[i]));
			FcChar8 *file = nullptr;
			int index = 0;
			if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
				continue;
			FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);

			FT_Face face = nullptr;
			if (FT_New_Face(library, reinterpret_cast<const char *>(file), index, &face) != 0)
				continue;
			loaded_face loaded;
			loaded.face.reset(face);
			if (!FT_IS_SCALABLE(face) || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
				continue;

			FcBool embolden = FcFalse;
			FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden);
			loaded.embolden = embolden;
			FcMatrix *matrix = nullptr;
			if (FcPatternGetMatrix(match.get(), FC_MATRIX, 0, &matrix) == FcResultMatch && matrix)
			{
				loaded.has_matrix = true;
				loaded.matrix = *matrix;
			}
			return loaded;
		}
		throw CL_Error("No usable font face found for typeface '" + typeface + "'");
	}

	// FreeType's 26.6 fixed point, rounded to whole pixels.
	int whole_pixels(FT_Pos fixed_26_6)
	{
		return static_cast<int>(std::lround(fixed_26_6 / fixed_26_6_per_pixel));
	}

	std::string name_of(FT_Face face)
	{
		return face->family_name ? face->family_name : "(unnamed)";
	}

	// Where a face's cell sits, in pixels from the top of the glyph frame.
	struct cell_layout
	{
		int baseline;
		int underline_top, underline_thickness;
		int strikeout_top, strikeout_thickness;
	};

	// Windows measures a font by its cell height (OS/2 win ascent + descent); size the face so
	// that cell is `height` pixels, and stretch it horizontally when an average width is asked.
	cell_layout size_face(FT_Face face, int height, int width)
	{
		const TT_OS2 *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
		const bool has_os2 = os2 && os2->version != 0xffff;
		double ascent = face->ascender, descent = -face->descender;
		if (has_os2 && os2->usWinAscent + os2->usWinDescent > 0)
		{
			ascent = os2->usWinAscent;
			descent = os2->usWinDescent;
		}
		if (ascent + descent <= 0)
			throw CL_Error("Font face '" + name_of(face) + "' has no vertical metrics");

		const double pixels_per_unit = height / (ascent + descent);
		const double em_height = face->units_per_EM * pixels_per_unit;
		double em_width = em_height;
		if (width > 0 && has_os2 && os2->xAvgCharWidth > 0)
			em_width = face->units_per_EM * static_cast<double>(width) / os2->xAvgCharWidth;

		const FT_Error error = FT_Set_Char_Size(face,
			std::lround(em_width * fixed_26_6_per_pixel),
			std::lround(em_height * fixed_26_6_per_pixel),
			dpi_where_points_are_pixels, dpi_where_points_are_pixels);
		if (error != 0)
			throw CL_Error(CL_String::format("FreeType could not size font face '%1' (error %2)",
				name_of(face), error));

		cell_layout layout;
		layout.baseline = std::lround(ascent * pixels_per_unit);
		layout.underline_thickness = std::max(1L, std::lround(face->underline_thickness * pixels_per_unit));
		layout.underline_top = layout.baseline - std::lround(face->underline_position * pixels_per_unit)
			- layout.underline_thickness / 2;
		if (has_os2 && os2->yStrikeoutSize > 0)
		{
			layout.strikeout_thickness = std::max(1L, std::lround(os2->yStrikeoutSize * pixels_per_unit));
			layout.strikeout_top = layout.baseline - std::lround(os2->yStrikeoutPosition * pixels_per_unit);
		}
		else
		{
			layout.strikeout_thickness = layout.underline_thickness;
			layout.strikeout_top = layout.baseline - std::lround(ascent * fallback_strikeout_share_of_ascent * pixels_per_unit);
		}
		return layout;
	}

	void fill_rows(CL_PixelBuffer &frame, int top, int thickness)
	{
		for (int y = std::max(0, top); y < std::min(frame.get_height(), top + thickness); ++y)
		{
			uint32_t *row = reinterpret_cast<uint32_t *>(static_cast<unsigned char *>(frame.get_data()) + y * frame.get_pitch());
			std::fill(row, row + frame.get_width(), opaque_white);
		}
	}

	// One frame per character: as wide as its advance, as tall as the cell, the glyph in white
	// with its coverage as alpha and its baseline on the cell's baseline. Whatever of the glyph
	// reaches past the advance is cut, as the Windows build's strip cutting does.
	CL_PixelBuffer render_letter(const loaded_face &loaded, unsigned int code, int height,
		const cell_layout &layout, bool underline, bool strikeout)
	{
		FT_Face face = loaded.face.get();
		const FT_UInt glyph_index = FT_Get_Char_Index(face, code);
		FT_Error error = FT_Load_Glyph(face, glyph_index, FT_LOAD_NO_BITMAP);
		if (error == 0 && loaded.embolden)
			FT_GlyphSlot_Embolden(face->glyph);
		if (error == 0)
			error = FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
		if (error != 0)
			throw CL_Error(CL_String::format("FreeType could not render character %1 of font face '%2' (error %3)",
				static_cast<int>(code), name_of(face), error));

		const FT_GlyphSlot slot = face->glyph;
		// A frame of no width would leave the SDK's texture packer nothing to place.
		const int advance = std::max(1, whole_pixels(slot->advance.x));

		CL_PixelBuffer frame(advance, height, advance * bytes_per_pixel, CL_PixelFormat::rgba8888);
		frame.lock();
		unsigned char *pixels = static_cast<unsigned char *>(frame.get_data());
		for (int y = 0; y < height; ++y)
		{
			uint32_t *row = reinterpret_cast<uint32_t *>(pixels + y * frame.get_pitch());
			std::fill(row, row + advance, transparent_white);
		}

		const FT_Bitmap &bitmap = slot->bitmap;
		if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
		{
			const int top = layout.baseline - slot->bitmap_top;
			for (int row = 0; row < static_cast<int>(bitmap.rows); ++row)
			{
				const int y = top + row;
				if (y < 0 || y >= height)
					continue;
				uint32_t *dest = reinterpret_cast<uint32_t *>(pixels + y * frame.get_pitch());
				const unsigned char *coverage = bitmap.buffer + row * bitmap.pitch;
				for (int column = 0; column < static_cast<int>(bitmap.width); ++column)
				{
					const int x = slot->bitmap_left + column;
					if (x >= 0 && x < advance)
						dest[x] = transparent_white | coverage[column];
				}
			}
		}
		if (underline)
			fill_rows(frame, layout.underline_top, layout.underline_thickness);
		if (strikeout)
			fill_rows(frame, layout.strikeout_top, layout.strikeout_thickness);
		frame.unlock();
		return frame;
	}
}

CL_Font make_system_font(const std::string &typeface, int height, int width, bool bold, bool italic,
	bool underline, bool strikeout)
{
	if (height <= 0)
		throw CL_Error(CL_String::format("Font height must be positive, not %1", height));

	FT_Library raw_library = nullptr;
	const FT_Error error = FT_Init_FreeType(&raw_library);
	if (error != 0)
		throw CL_Error(CL_String::format("FreeType could not start (error %1)", error));
	library_ptr library(raw_library);

	loaded_face loaded = open_nearest_face(library.get(), typeface, bold, italic);
	const cell_layout layout = size_face(loaded.face.get(), height, width);
	if (loaded.has_matrix)
	{
		FT_Matrix slant;
		slant.xx = std::lround(loaded.matrix.xx * fixed_16_16_per_unit);
		slant.xy = std::lround(loaded.matrix.xy * fixed_16_16_per_unit);
		slant.yx = std::lround(loaded.matrix.yx * fixed_16_16_per_unit);
		slant.yy = std::lround(loaded.matrix.yy * fixed_16_16_per_unit);
		FT_Set_Transform(loaded.face.get(), &slant, nullptr);
	}

	// Latin-1 codes are the same numbers in Unicode, so each char maps straight to its glyph.
	std::string letters;
	CL_SpriteDescription glyphs;
	for (int code = first_letter; code <= last_letter; ++code)
	{
		letters.append(1, static_cast<char>(code));
		glyphs.add_frame(render_letter(loaded, code, height, layout, underline, strikeout));
	}
	return CL_Font(CL_Sprite(glyphs), letters);
}
