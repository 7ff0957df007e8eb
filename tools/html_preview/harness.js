// Appended to a copy of the page (harness.html): lists under the page what
// the browser made of the page and of each of its cells, as computed
// styles, so that a person can compare them with what the writer wrote.
(function () {
  var lines = [];
  lines.push('compatMode ' + document.compatMode + ' (BackCompat: quirks mode)');
  lines.push('characterSet ' + document.characterSet);
  lines.push('title ' + JSON.stringify(document.title));

  function borders(style) {
    var sides = [];
    ['top', 'right', 'bottom', 'left'].forEach(function (side) {
      var kind = style.getPropertyValue('border-' + side + '-style');
      if (kind === 'none') return;
      sides.push(side + ' ' + style.getPropertyValue('border-' + side + '-width') + ' ' + kind +
                 ' ' + style.getPropertyValue('border-' + side + '-color'));
    });
    return sides.length ? sides.join('; ') : 'none';
  }

  var tables = document.getElementsByTagName('table');
  for (var t = 0; t < tables.length; t++) {
    lines.push('');
    lines.push('table ' + (t + 1) + ', cols=' + tables[t].getAttribute('cols'));
    var rows = tables[t].rows;
    for (var r = 0; r < rows.length; r++) {
      var cells = rows[r].cells;
      for (var c = 0; c < cells.length; c++) {
        var td = cells[c];
        var cell = getComputedStyle(td);
        var p = td.querySelector('p');
        var font = td.querySelector('font');
        // The innermost of <b>, <i> and <u> carries the face.
        var inner = font || td;
        while (inner.firstElementChild && /^(B|I|U)$/.test(inner.firstElementChild.tagName)) {
          inner = inner.firstElementChild;
        }
        var face = getComputedStyle(inner);
        var written = td.getAttribute('style');
        lines.push('  row ' + (r + 1) + ' cell ' + (c + 1) + ' ' + JSON.stringify(td.textContent) +
                   ': ' + td.offsetWidth + 'x' + td.offsetHeight + ' px' +
                   ', background ' + cell.backgroundColor +
                   ', vertical ' + cell.verticalAlign +
                   ', horizontal ' + (p ? getComputedStyle(p).textAlign : '-') +
                   ', font ' + face.fontFamily + ' size=' + (font ? font.getAttribute('size') : '-') +
                   ' ' + face.fontSize + ' weight ' + face.fontWeight + ' ' + face.fontStyle +
                   ' ' + face.textDecorationLine + ', colour ' + face.color +
                   ', borders ' + borders(cell) +
                   (written ? ' (written: ' + written + ')' : ''));
      }
    }
  }

  var list = document.createElement('pre');
  list.id = 'harness-list';
  list.style.fontSize = '12px';
  list.textContent = lines.join('\n');
  document.body.appendChild(document.createElement('hr'));
  document.body.appendChild(list);
})();
