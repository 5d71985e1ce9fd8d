// A small static web server for scripts/page-quality.sh: serves one folder on 127.0.0.1 as a web
// host would, text files gzip-compressed when the browser accepts it.
//
//   node serve.js FOLDER PORT
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const root = path.resolve(process.argv[2]);
const port = Number(process.argv[3] || 8765);
const types = { '.htm': 'text/html; charset=utf-8', '.css': 'text/css', '.js': 'text/javascript',
  '.svg': 'image/svg+xml', '.jpg': 'image/jpeg', '.txt': 'text/plain' };

http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(root, name.endsWith('/') ? name + 'index.htm' : name);
  if (!file.startsWith(root + path.sep)) { res.writeHead(403); res.end(); return; }
  fs.readFile(file, (error, data) => {
    if (error) { res.writeHead(404, { 'Content-Type': 'text/plain' }); res.end('not found'); return; }
    const type = types[path.extname(file).toLowerCase()] || 'application/octet-stream';
    const headers = { 'Content-Type': type, 'Cache-Control': 'max-age=86400' };
    if (!type.startsWith('image/j') && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      headers['Content-Encoding'] = 'gzip';
      data = zlib.gzipSync(data, { level: 9 });
    }
    res.writeHead(200, headers);
    res.end(data);
  });
}).listen(port, '127.0.0.1');
