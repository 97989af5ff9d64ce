// Writes the rendered page back as HTML whose look rests on nothing but inline CSS1 properties and
// plain tags, the part of CSS the office engine's HTML import reads. Called as an expression with
// one argument: {images: {url: allowedUrl}, defaultFamily: "..."}; answers the page's HTML text.
(function (options) {
    'use strict';
    var dropped = new Set(['SCRIPT', 'STYLE', 'TEMPLATE', 'NOSCRIPT', 'LINK', 'META', 'TITLE', 'HEAD', 'BASE',
        'IFRAME', 'FRAME', 'FRAMESET', 'OBJECT', 'EMBED', 'APPLET', 'PARAM', 'AUDIO', 'VIDEO', 'SOURCE', 'TRACK',
        'CANVAS', 'SVG', 'MATH', 'MAP', 'AREA', 'INPUT', 'SELECT', 'OPTION', 'DATALIST', 'PROGRESS', 'METER']);
    // Tags the engine reads as they are; any other element becomes a div or a span by its display.
    var kept = new Set(['A', 'ABBR', 'ACRONYM', 'ADDRESS', 'B', 'BIG', 'BLOCKQUOTE', 'BR', 'CAPTION', 'CENTER',
        'CITE', 'CODE', 'COL', 'COLGROUP', 'DD', 'DEL', 'DFN', 'DIV', 'DL', 'DT', 'EM', 'H1', 'H2', 'H3', 'H4', 'H5',
        'H6', 'HR', 'I', 'IMG', 'INS', 'KBD', 'LI', 'OL', 'P', 'PRE', 'Q', 'S', 'SAMP', 'SMALL', 'SPAN', 'STRIKE',
        'STRONG', 'SUB', 'SUP', 'SDFIELD', 'TABLE', 'TBODY', 'TD', 'TFOOT', 'TH', 'THEAD', 'TR', 'TT', 'U', 'UL', 'VAR']);
    // Tags to which the engine gives a look of its own: their look is always written out in full. A link's
    // look goes with the link when the document's links are taken out, so only what differs is written.
    var ownLook = new Set(['ADDRESS', 'B', 'BIG', 'BLOCKQUOTE', 'CAPTION', 'CENTER', 'CITE', 'CODE', 'DD',
        'DEL', 'DFN', 'DT', 'EM', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'I', 'INS', 'KBD', 'PRE', 'Q', 'S', 'SAMP',
        'SMALL', 'STRIKE', 'STRONG', 'SUB', 'SUP', 'TH', 'TT', 'U', 'VAR']);
    // Inline tags the engine would give a look of its own: written as spans, so that the look is the
    // page's alone and only what differs from the surrounding text needs writing.
    var neutral = new Set(['ABBR', 'ACRONYM', 'B', 'BIG', 'CITE', 'CODE', 'DEL', 'DFN', 'EM', 'I', 'INS', 'KBD', 'Q',
        'S', 'SAMP', 'SMALL', 'STRIKE', 'STRONG', 'TT', 'U', 'VAR']);
    var attributes = {
        A: ['href', 'name'], IMG: ['alt', 'width', 'height'], TD: ['colspan', 'rowspan', 'width', 'valign', 'nowrap'],
        TH: ['colspan', 'rowspan', 'width', 'valign', 'nowrap'], TABLE: ['border', 'cellpadding', 'cellspacing',
        'width', 'frame', 'rules'], COL: ['span', 'width'], COLGROUP: ['span', 'width'], OL: ['start', 'type'],
        UL: ['type'], LI: ['value', 'type'],
        // The engine's own field markup stays a field, as it did without the pre-pass.
        SDFIELD: ['type', 'subtype', 'format', 'sdval', 'sdnum', 'name']
    };
    var boxes = new Set(['TABLE', 'TD', 'TH']);
    var indented = new Set(['P', 'DIV', 'BLOCKQUOTE', 'PRE', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'DD', 'ADDRESS',
        'CENTER']);
    // What an element that the page does not style looks like, for the elements right under the body.
    var plain = { color: '#000000', weight: 'normal', style: 'normal', family: options.defaultFamily,
        size: '12pt', align: 'left' };

    function escapeText(text) {
        if (!/[&<>]/.test(text)) return text;
        return text.replace(/[&<>]/g, function (c) { return c === '&' ? '&amp;' : c === '<' ? '&lt;' : '&gt;'; });
    }
    function escapeAttribute(text) {
        return escapeText(text).replace(/"/g, '&quot;');
    }
    function rgba(value) {
        var m = /rgba?\(([^)]*)\)/.exec(value);
        if (!m) return null;
        var p = m[1].split(',').map(function (x) { return parseFloat(x); });
        return p.length > 3 && p[3] === 0 ? null : p;
    }
    // A page uses few distinct values; each is converted once.
    function remembered(convert) {
        var known = new Map();
        return function (value) {
            var result = known.get(value);
            if (result === undefined) {
                result = convert(value);
                known.set(value, result);
            }
            return result;
        };
    }
    var hex = remembered(function (value) {
        var p = rgba(value);
        if (!p) return null;
        return '#' + p.slice(0, 3).map(function (x) { return ('0' + Math.round(x).toString(16)).slice(-2); }).join('');
    });
    // The page is never laid out (see the helper): a share of the width or "auto" has no length here.
    function pixels(value) {
        return /px$/.test(value) ? parseFloat(value) : 0;
    }
    var points = remembered(function (px) {
        return (Math.round(parseFloat(px) * 0.75 * 10) / 10) + 'pt';
    });
    // The engine takes the first family it knows; a generic name alone means nothing to it.
    var family = remembered(function (value) {
        return value.replace(/"/g, '\'').replace(/\bmonospace\b/, '\'Liberation Mono\', monospace');
    });
    function textLook(s) {
        return {
            color: hex(s.color) || '#000000',
            weight: parseInt(s.fontWeight, 10) >= 600 ? 'bold' : 'normal',
            style: s.fontStyle === 'normal' ? 'normal' : 'italic',
            family: family(s.fontFamily),
            size: points(s.fontSize),
            align: /center/.test(s.textAlign) ? 'center' : /right|end/.test(s.textAlign) ? 'right'
                : s.textAlign === 'justify' ? 'justify' : 'left'
        };
    }
    function isBlock(display) {
        return display === 'block' || display === 'list-item' || display === 'table-cell' || display === 'flow-root'
            || display === 'flex' || display === 'grid' || display === 'table-caption';
    }
    function border(s, side) {
        var width = parseFloat(s['border' + side + 'Width']);
        var style = s['border' + side + 'Style'];
        if (!(width > 0) || style === 'none' || style === 'hidden') return '';
        return 'border-' + side.toLowerCase() + ': ' + Math.max(1, Math.round(width)) + 'px '
            + (style === 'double' ? 'double' : 'solid') + ' ' + (hex(s['border' + side + 'Color']) || '#000000') + '; ';
    }

    var out = [];
    function walk(node, look, pre, visible) {
        for (var child = node.firstChild; child; child = child.nextSibling) {
            if (child.nodeType === Node.TEXT_NODE) {
                if (visible) out.push(escapeText(child.data));
                continue;
            }
            if (child.nodeType === Node.ELEMENT_NODE) element(child, look, pre);
        }
    }
    function element(e, parentLook, parentPre) {
        var tag = e.tagName.toUpperCase();
        if (dropped.has(tag)) return;
        var s = getComputedStyle(e);
        if (s.display === 'none') return;
        if (s.display === 'contents') { walk(e, parentLook, parentPre, s.visibility === 'visible'); return; }
        var block = isBlock(s.display);
        var pre = /^pre/.test(s.whiteSpace) || s.whiteSpace === 'break-spaces';
        var name = kept.has(tag) && !(neutral.has(tag) && !block) ? tag : (block ? 'DIV' : 'SPAN');
        if (block && pre && !parentPre && (name === 'DIV' || name === 'P')) name = 'PRE';
        if (tag === 'IMG') {
            var url = options.images[e.src];
            if (!url || s.visibility !== 'visible') return;
        }
        var look = textLook(s);
        var css = '';
        var full = ownLook.has(name);
        if (full || look.color !== parentLook.color) css += 'color: ' + look.color + '; ';
        if (full || look.weight !== parentLook.weight) css += 'font-weight: ' + look.weight + '; ';
        if (full || look.style !== parentLook.style) css += 'font-style: ' + look.style + '; ';
        if (full || look.family !== parentLook.family) css += 'font-family: ' + look.family + '; ';
        if (full || look.size !== parentLook.size) css += 'font-size: ' + look.size + '; ';
        var lines = s.textDecorationLine;
        if (/underline|line-through/.test(lines))
            css += 'text-decoration: ' + lines.replace(/overline|blink/g, '').trim() + '; ';
        else if (full)
            css += 'text-decoration: none; ';
        if (block && (full || look.align !== parentLook.align || boxes.has(tag)))
            css += 'text-align: ' + look.align + '; ';
        var background = hex(s.backgroundColor);
        if (background) css += 'background-color: ' + background + '; ';
        if (indented.has(name)) {
            var left = pixels(s.marginLeft) + pixels(s.paddingLeft);
            if (left > 0) css += 'margin-left: ' + points(left) + '; ';
            if (pixels(s.textIndent) !== 0) css += 'text-indent: ' + points(s.textIndent) + '; ';
        }
        if (boxes.has(tag))
            css += border(s, 'Top') + border(s, 'Right') + border(s, 'Bottom') + border(s, 'Left');

        var lower = name.toLowerCase();
        out.push('<' + lower);
        (attributes[tag] || []).forEach(function (a) {
            if (e.hasAttribute(a)) out.push(' ' + a + '="' + escapeAttribute(e.getAttribute(a)) + '"');
        });
        if (tag === 'IMG') out.push(' src="' + escapeAttribute(url) + '"');
        if ((tag === 'TD' || tag === 'TH' || tag === 'TABLE') && background)
            out.push(' bgcolor="' + background + '"');
        if (css) out.push(' style="' + escapeAttribute(css.trim()) + '"');
        out.push('>');
        if (tag === 'IMG' || tag === 'BR' || tag === 'HR' || tag === 'COL') return;
        walk(e, look, parentPre || (pre && block), s.visibility === 'visible');
        out.push('</' + lower + '>');
    }

    var body = document.body || document.documentElement;
    out.push('<!DOCTYPE html>\n<html><head><meta charset="utf-8"></head><body>');
    walk(body, plain, false, getComputedStyle(body).visibility === 'visible');
    out.push('</body></html>\n');
    return out.join('');
})
