; The featured article.
(form
  ("Class" "ArticleForm")
  ("Name" "article.frm")
  ("Include In History" true)
  ("History Text" "The Lantern Years")
  ("Background Image" "article.bmp")
  ("Help Context ID" 7)
  ("Article" "articles/lantern.rtf")
  ("Resource Table" "reading.tbl"))
